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

struct ImportedScene {
    // Three records per triangle, wound as the file winds them; a mirroring
    // node transform is undone so faces keep their side. A normal is zero
    // where the file has none. Arrays the file has nothing for stay empty,
    // so the soup is small while it is oriented: no normals when no mesh has
    // any, no colours when every triangle has `uniformColor`.
    MeshData mesh;
    Color4 uniformColor{1, 1, 1, 1};
    // When the reader knows them: each corner's vertex in the file, numbers
    // below `fileVertices`, so welding need not look at every corner. Empty
    // otherwise.
    std::vector<uint32_t> cornerVertices;
    size_t fileVertices = 0;
    size_t droppedPrimitives = 0;  // points and lines
    size_t droppedNonFinite = 0;   // triangles with an infinite or NaN corner
    std::vector<std::string> warnings;  // what assimp warned about while reading
};

// Reads `path` with assimp, opening it and the files it names through
// `files`. Throws ToolError naming the file and saying whether its format is
// unsupported, it is broken, or it holds no triangles or none with an area
// (all its points in one place or on one line), and std::bad_alloc when
// reading needs more memory than the process may have.
ImportedScene readScene(const std::string& path, ProgressBar& progress, std::unique_ptr<Assimp::IOSystem> files);

// Whether the triangle has an area: its edges' cross product, in double,
// is not zero. A model none of whose triangles has one shows nothing.
bool hasArea(const Vector3& a, const Vector3& b, const Vector3& c);

// Throws ToolError unless `path` is a file with something to read.
void checkReadable(const std::string& path);
