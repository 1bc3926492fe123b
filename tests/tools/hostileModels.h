// Hand-made models of a few bytes whose numbers and names are built to hurt
// a converter: subnormal and huge coordinates, extents below float's
// resolution where they lie, infinities and NaNs, a model that is one point
// or one line, control characters and long text in what assimp quotes, a
// file that cannot be read. The conversion tests and the Windows build's
// same-bytes test both go through them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tests/tools/modelWriters.h"

struct HostileModel {
    const char* label;
    std::string fileName;
    std::string contents;              // the file's bytes
    std::vector<std::string> options;  // after INPUT DIR
    int status;                        // 0: converts; 1: fails, writing nothing
    std::string says;                  // a line on stderr holds this; empty: stderr stays empty
    // A converting model's triangles as the file gives them (float), each
    // written once or twice; a failing one has none.
    std::vector<Triangle> triangles;
    const char* linkTo = nullptr;      // the model is a link to this file instead
    bool onWindows = true;             // false: Windows allows no such file name
};

// Test names carry the case, not its bytes.
inline void PrintTo(const HostileModel& value, std::ostream* out) { *out << value.label; }

// The table. `says` names a model by its file name alone, which every
// message about it ends with.
std::vector<HostileModel> hostileModels();
