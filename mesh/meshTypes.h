// The mesh records and arrays shared by the viewer and its tools. The in-memory
// layout is the file layout: packed little-endian floats, one record a vertex.
#pragma once

#include <cstdint>
#include <type_traits>

#include "mesh/zeroedArray.h"

struct Vector3 {
    float x, y, z;
};

struct Color4 {
    float r, g, b, a;  // nominally 0 to 1; a is never drawn
};

static_assert(sizeof(Vector3) == 12 && alignof(Vector3) == 4, "Vector3 must be three packed floats");
static_assert(sizeof(Color4) == 16 && alignof(Color4) == 4, "Color4 must be four packed floats");
static_assert(std::is_trivially_copyable_v<Vector3> && std::is_trivially_copyable_v<Color4>,
              "records are read as raw bytes");

// Vertices 3k, 3k + 1 and 3k + 2 form triangle k; entry i of the three arrays
// describes the same vertex.
struct MeshArrays {
    int32_t numVerts = 0;
    ZeroedArray<Vector3> vertices;
    ZeroedArray<Vector3> normals;
    ZeroedArray<Color4> colors;
};
