// Reads a model file with assimp into a triangle soup in world coordinates.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/sngtool/shared/progressBar.h"
#include "tools/sngtool/shared/writeMesh.h"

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

// Reads `path`.
// Throws ToolError naming the file and saying whether it cannot be opened, its
// format is unsupported, it is broken, or it holds no triangles.
ImportedScene importScene(const std::string& path, ProgressBar& progress);
