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
// Such a file as its records: one entry a vertex (normals and colours empty
// when it has none), three vertex numbers a triangle, those with an infinite
// or NaN corner left out; our OBJ and STL readers give theirs the same way.
struct PlyMesh {
    std::vector<Vector3> positions, normals;
    std::vector<Color4> colors;
    std::vector<uint32_t> corners;
    size_t droppedNonFinite = 0;
    Color4 uniformColor{1, 1, 1, 1};  // every vertex's, when `colors` is empty
};

// Leaves out the triangles with an infinite or NaN corner, counting them.
void dropNonFinite(PlyMesh& mesh);

// Whether a triangle is left and one has an area. Our readers leave a file
// where none has to assimp, whose reading says what is wrong with it.
bool showsSomething(const PlyMesh& mesh);

// Reads such a file, opened by the parent of a confined child, into its
// records; false, `out` untouched, as readPlyFast.
bool readPlyMesh(platform::HandedFile& file, PlyMesh& out);

// The triangle soup of `mesh`, whose every corner number must be below its
// vertex count.
ImportedScene plySoup(PlyMesh mesh);

