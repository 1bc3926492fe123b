// Names and sizing rule of the three mesh files beside the viewer.
#pragma once

#include <cmath>
#include <cstdint>

inline constexpr const char* kVerticesFile = "Vertices.sng";
inline constexpr const char* kNormalsFile = "Normals.sng";
inline constexpr const char* kColorsFile = "Colors.sng";

// The vertex count a position file of `bytes` bytes gives: its length over 12,
// rounded to nearest with ties to even (6 bytes give 0, 7 give 1, 18 give 2).
inline double vertexCountForLength(uint64_t bytes)
{
    return std::nearbyint(static_cast<double>(bytes) / 12.0);
}
