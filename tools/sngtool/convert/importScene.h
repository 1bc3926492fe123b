// Reads a model file into a triangle soup in world coordinates, in a
// confined child process, since a downloaded file may be made to crash or
// hang a reader: our own reader for the commonest PLY files, else assimp.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/sngtool/shared/progressBar.h"
#include "tools/sngtool/shared/writeMesh.h"

namespace Assimp {
class IOSystem;
}

namespace platform {
struct ChildJob;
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

// Reads `path` in a confined child process: with our PLY reader when it
// takes the file, else with assimp (readScene there).
// Throws ToolError naming the file and saying whether it cannot be opened, its
// format is unsupported, it is broken, it holds no triangles, or the importer
// crashed, made no progress or needed more memory than it may have.
ImportedScene importScene(const std::string& path, ProgressBar& progress);

// The job importScene runs in its confined child, for the table of jobs a
// child started as this program again can run.
extern const platform::ChildJob kImportJob;

// Reads `path` with assimp in this process, opening it and the files it names
// through `files` (taken over). Throws ToolError as importScene does, and
// std::bad_alloc when reading needs more memory than the process may have.
ImportedScene readScene(const std::string& path, ProgressBar& progress, Assimp::IOSystem* files);

// Throws ToolError unless `path` is a file with something to read.
void checkReadable(const std::string& path);

// The address space reading `path` may take: generous for any honest file,
// far short of what a corrupt header's counts would ask.
unsigned long long readingMemoryBudget(const std::string& path);
