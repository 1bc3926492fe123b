// File writing for the tools: whole files, and the rename that puts one in
// place of another in one step. Paths are UTF-8.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Creates or empties `path` and writes `bytes` from `data` into it. On
// failure removes what it wrote and throws std::runtime_error "cannot write
// PATH: REASON".
void writeWholeFile(const std::string& path, const void* data, size_t bytes);

// Renames `from` to `to`, replacing a file there in one step. Throws
// std::runtime_error "cannot rename FROM into place: REASON".
void replaceFile(const std::string& from, const std::string& to);

// Removes the file `path` if it is there; reports nothing.
void removeFile(const std::string& path);

}  // namespace platform
