// Models of a few bytes with files beside them, some of which a conversion
// must not read: materials, buffers and images, hidden ones, ones outside
// the model's folder, links out of it, a FIFO. The Linux tests and the
// Windows build's same-bytes test go through the same rows.
#pragma once

#include <ostream>
#include <string>
#include <vector>

enum class Made { file, linkOut, linkToHidden, fifo };

struct SideFile {
    std::string path;  // in the model's folder; "../" for beside it
    std::string bytes;
    Made made = Made::file;
};

struct SideFileCase {
    const char* label;
    std::string model;  // its name in the models folder
    std::string text;
    std::vector<SideFile> sideFiles;
    int status;
    std::string refused;  // the file the one note names, and why; empty when none
    std::string read;     // the summary's list of side files read; empty when none
};

inline void PrintTo(const SideFileCase& value, std::ostream* out) { *out << value.label; }

extern const std::vector<SideFileCase> kSideFileCases;

// The three corners of the glTF rows' triangle, as their buffer holds them.
std::string triangleBuffer();

// Writes the row's model and side files into `outside`/models, which it
// returns; links and FIFOs need a system that makes them.
std::string makeSideFileModel(const SideFileCase& row, const std::string& outside);
