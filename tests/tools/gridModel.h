// An honest model of any size for the conversion tests, written by the test.
#pragma once

#include <string>

// A flat grid of `side` x `side` squares, two triangles each, as a binary PLY
// (read by sngtool's own reader) or, for any other extension, a binary STL
// (read by assimp).
void writeGrid(const std::string& path, int side);
