// A conversion, the parent's side: it starts the conversion's confined child
// (convertChild.h), hands it the model and the side files its rule allows
// (sideFiles.h), and streams the arrays the child hands back straight into
// the viewer's three files, checking their sizes only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/sngtool/convert/convertOptions.h"
#include "tools/sngtool/shared/progressBar.h"

struct ConversionSummary {
    uint64_t vertices = 0;
    uint64_t turned = 0;   // triangles shown from the side the file winds clockwise
    uint64_t doubled = 0;  // triangles written twice, once for each side
    std::vector<std::string> notes;      // warnings and remarks, one line each, safe to print
    std::vector<std::string> sideFiles;  // the files beside the model it read, from its folder on
};

// Converts `input` and writes the viewer's three files into the folder that
// `outputFolder` names, asked once the child has handed back a mesh of a
// size that passes the checks; the files there are replaced only when all
// three are complete. Moves `progress` up to 1. Throws ToolError naming the
// file and the reason: it cannot be read, is unsupported, broken or holds no
// triangles, the converter crashed, made no progress, needed more memory
// than it may have or handed back a damaged mesh, or the files cannot be
// written.
ConversionSummary convertModel(const std::string& input, const ConvertOptions& options,
                               const std::function<std::string()>& outputFolder, ProgressBar& progress);

// The address space a conversion of `bytes` of files on `threads` threads
// may take: generous for any honest file, far short of what a corrupt
// header's counts would ask.
unsigned long long conversionMemoryBudget(uint64_t bytes, unsigned threads);
