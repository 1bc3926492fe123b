// Reads a model file into a triangle soup in world coordinates, in the
// conversion's confined child (convertChild.cpp), since a downloaded file may
// be made to crash or hang a reader: our own reader for the commonest PLY
// files, else assimp.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "tools/sngtool/shared/progressBar.h"
#include "tools/sngtool/shared/writeMesh.h"

namespace Assimp {
class IOSystem;
}

// The colour of meshes with neither vertex colours nor a material colour.
constexpr Color4 kNeutralGrey{0.7f, 0.7f, 0.7f, 1.0f};

// A model as its records: one entry a vertex, three vertex numbers a
// triangle, wound as the file winds them, those with an infinite or NaN
// corner left out. Our readers give it, and assimp's scene is made into it.
struct IndexedMesh {
    std::vector<Vector3> positions;
    // One a vertex, each unit or zero where the file has none; empty when
    // no vertex has one.
    std::vector<Vector3> normals;
    std::vector<Color4> colors;  // one a vertex; empty when every vertex has `uniformColor`
    std::vector<uint32_t> corners;
    size_t droppedNonFinite = 0;  // triangles with an infinite or NaN corner
    Color4 uniformColor{1, 1, 1, 1};
    bool distinctPositions = false;  // no two vertices at one position, as buildTopology tells them apart
};

struct ImportedScene {
    // A mirroring node transform is undone so faces keep their side.
    IndexedMesh mesh;
    size_t droppedPrimitives = 0;  // points and lines
    std::vector<std::string> warnings;  // what assimp warned about while reading
};

// The triangle soup of `mesh`, three records a triangle, which is what the
// viewer's files are made of: for comparing two readings of a model.
MeshData soupOf(const IndexedMesh& mesh);

// Reads `path` with assimp, opening it and the files it names through
// `files`. Throws ToolError naming the file and saying whether its format is
// unsupported, it is broken, or it holds no triangles or none with an area
// (all its points in one place or on one line), and std::bad_alloc when
// reading needs more memory than the process may have.
ImportedScene readScene(const std::string& path, ProgressBar& progress, std::unique_ptr<Assimp::IOSystem> files);

// Whether the triangle has an area: its edges' cross product, in double,
// is not zero. A model none of whose triangles has one shows nothing.
bool hasArea(const Vector3& a, const Vector3& b, const Vector3& c);

// Whether a triangle is left and one has an area. Our readers leave a file
// where none has to assimp, whose reading says what is wrong with it.
bool showsSomething(const IndexedMesh& mesh);

// Throws ToolError unless `path` is a file with something to read.
void checkReadable(const std::string& path);
