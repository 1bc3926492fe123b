// A fast path through the commonest PLY files: ascii or binary
// little-endian, one vertex and one triangle element, read on all cores.
// Anything else is left to assimp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sngtool/convert/importScene.h"

namespace platform {
class HandedFile;
}

// Fills `out` and returns true when `path` is such a file and reads
// cleanly; returns false, `out` untouched, for assimp to read it (and to
// report what is wrong with it).
bool readPlyFast(const std::string& path, ImportedScene& out);

// Leaves out the triangles with an infinite or NaN corner, counting them.
void dropNonFinite(IndexedMesh& mesh);

// Reads such a file, opened by the parent of a confined child, into its
// records; false, `out` untouched, as readPlyFast.
bool readPlyMesh(platform::HandedFile& file, IndexedMesh& out);


