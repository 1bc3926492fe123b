// What our own readers share: which files they are for, and the bytes of a
// model the parent of a confined child opened for it.
#pragma once

#include <memory>
#include <string>

namespace platform {
class HandedFile;
}

// Whether `path` ends in `extension` (".obj"), in any case: the importer
// picks its reader by the name's extension the same way.
bool hasExtension(const std::string& path, const char* extension);

// The whole file into `bytes`; false when it is larger than a string holds
// or cannot be read whole.
bool readWholeFile(platform::HandedFile& file, std::string& bytes);

// A model file opened in this process, for our readers where no confined
// child runs (the page's converter in its worker, the benchmarks); null when
// it cannot be opened.
std::unique_ptr<platform::HandedFile> openModelHere(const std::string& path);
