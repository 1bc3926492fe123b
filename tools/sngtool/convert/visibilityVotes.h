// Which side of each triangle is seen from outside the model: the model is
// drawn into depth buffers of triangle numbers from directions spread evenly
// around it, and every pixel counts for the side of the triangle it shows.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh/meshTypes.h"
#include "tools/sngtool/convert/triangles.h"

// Pixels across each view, within these bounds: four for each square root of
// the triangle count up to kFinestViewsUpTo triangles, so small models cost
// little and their few triangles each get pixels; beyond it fewer, falling
// with the square root, since every view then draws nearly every triangle
// while the votes, summed over each patch of joined triangles, need no more.
constexpr int kMinVisibilityResolution = 128, kMaxVisibilityResolution = 256;
constexpr double kFinestViewsUpTo = 1 << 15;
// Views around the model, in opposite pairs: the most up to kFinestViewsUpTo
// triangles, fewer beyond, for the same reason, and the fewest above
// kFewestViewsFrom, where the views are at their coarsest and a patch big
// enough for a pixel gets many of them.
constexpr int kMostVisibilityViews = 64, kFewerVisibilityViews = 32, kFewestVisibilityViews = 16;
constexpr double kFewestViewsFrom = 1 << 19;

struct SideVotes {
    // Two per triangle: pixels that showed its counter-clockwise side (the
    // side its winding's normal points to), then pixels that showed the other.
    std::vector<uint32_t> pixels;
    uint32_t counterClockwise(size_t triangle) const { return pixels[triangle * 2]; }
    uint32_t clockwise(size_t triangle) const { return pixels[triangle * 2 + 1]; }
};

// The same counts whatever the number of threads: ties in depth go to the
// lower triangle number.
SideVotes voteVisibleSides(const Triangles& triangles);
