// The mesh loader: sizes the arrays from the position file and reads each of
// the three files straight into its array.
#pragma once

#include <cstdint>
#include <string>

#include "mesh/meshTypes.h"

// Loads Vertices.sng, Normals.sng and Colors.sng from `folder`. Throws
// platform::StartupError naming the file and the reason when a file cannot be
// read, the count is 0 or too large, or the arrays cannot be allocated.
void loadMesh(const std::string& folder, MeshArrays& mesh);

// The vertex count a position file `path` of `length` bytes gives, 0 when it
// holds no whole vertex. Throws platform::StartupError when that is more than
// numVerts can hold.
int32_t countableVertices(const std::string& path, uint64_t length);

// As countableVertices, and throws platform::StartupError when the file holds
// no vertex.
int32_t vertexCountOf(const std::string& path, uint64_t length);
