// The ways the mesh tests break one of the three mesh files of a whole mesh,
// as a table case with a readable test name and printed value.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/mesh/meshFolder.h"

enum class Breakage { TooShort, Missing, Directory, Fifo, Unreadable, TooManyVertices, TooLargeForMemory };

struct BadFileCase {
    const char* name;    // the file broken
    Breakage breakage;
    const char* reason;  // what the message must say about it
};

// "VerticesMissing" and the like.
std::string caseName(const testing::TestParamInfo<BadFileCase>& info);
void PrintTo(const BadFileCase& c, std::ostream* out);

// One vertex more than this machine's memory holds a mesh of (40 bytes each).
uint64_t verticesBeyondMemory();

// Writes a whole mesh of three vertices into `folder`, then puts the broken
// file in place of `c.name`: a position file with no whole vertex, nothing,
// a folder, a FIFO, a file nobody may read, or a sparse position file of
// 2^31 vertices or of verticesBeyondMemory(). Fails the test (fatally) when
// the file system refuses.
void writeMeshWithBrokenFile(const MeshFolder& folder, const BadFileCase& c);
