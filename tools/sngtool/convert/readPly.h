// A fast path through the commonest PLY files: ascii or binary
// little-endian, one vertex and one triangle element, read on all cores.
// Anything else is left to assimp.
#pragma once

#include <string>

#include "tools/sngtool/convert/importScene.h"

namespace platform {
class HandedFile;
}

// Fills `out` and returns true when `path` is such a file and reads
// cleanly; returns false, `out` untouched, for assimp to read it (and to
// report what is wrong with it).
bool readPlyFast(const std::string& path, ImportedScene& out);
// The same for a file the parent of a confined child opened for it.
bool readPlyFast(platform::HandedFile& file, ImportedScene& out);

// What the header of such a file promises readPlyFast's soup will hold: so
// many corners, with or without normals and colours; false when it is no
// file readPlyFast takes. Leaves the file at its start.
bool readPlyShape(platform::HandedFile& file, size_t& corners, bool& normals, bool& colors);
