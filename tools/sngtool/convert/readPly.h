// A fast path through the commonest PLY files: ascii or binary
// little-endian, one vertex and one triangle element, read on all cores.
// Anything else is left to assimp.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/sngtool/convert/importScene.h"

namespace platform {
class HandedFile;
}

// Leaves out the triangles with an infinite or NaN corner, counting them.
void dropNonFinite(IndexedMesh& mesh);

// Reads such a file, opened by the parent of a confined child, into its
// records and returns true when it reads cleanly; returns false, `out`
// untouched, for assimp to read it (and to report what is wrong with it).
bool readPlyMesh(platform::HandedFile& file, IndexedMesh& out);


