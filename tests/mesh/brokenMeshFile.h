// Breaking one of the three mesh files of a whole mesh in the ways
// meshFileCases.h names.
#pragma once

#include <cstdint>

#include "tests/mesh/meshFileCases.h"
#include "tests/mesh/meshFolder.h"

// One vertex more than this machine's memory holds a mesh of (40 bytes each).
uint64_t verticesBeyondMemory();

// Writes a whole mesh of three vertices into `folder`, then puts the broken
// file in place of `c.name`: a position file with no whole vertex, nothing,
// a folder, a FIFO, a file nobody may read, or a sparse position file of
// 2^31 vertices or of verticesBeyondMemory(). Fails the test (fatally) when
// the file system refuses.
void writeMeshWithBrokenFile(const MeshFolder& folder, const BadFileCase& c);
