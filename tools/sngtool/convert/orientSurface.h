// Chooses each triangle's visible side: the side seen from outside, carried
// across shared edges to the triangles no view saw, and both sides for thin
// surfaces seen about as often from either side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mesh/meshTypes.h"
#include "tools/sngtool/convert/meshTopology.h"
#include "tools/sngtool/convert/visibilityVotes.h"

// Per-triangle flags.
constexpr uint8_t kShowCounterClockwise = 1;  // the visible side is the one the file winds counter-clockwise
constexpr uint8_t kShowBothSides = 2;         // written twice, once for each side

// A surface whose less-seen side gets at least this share of the pixels is thin.
constexpr double kThinShare = 0.25;

struct Orientation {
    std::vector<uint8_t> sides;  // per triangle, the flags above
    size_t turned = 0;           // one-sided triangles shown from the side the file winds clockwise
    size_t doubled = 0;          // triangles shown from both sides
    uint64_t pixelsCounterClockwise = 0, pixelsClockwise = 0;  // the file's sides seen from outside
};

// With `doubleThin`, thin surfaces get both sides.
Orientation orientByVisibility(const Triangles& triangles, const MeshTopology& topology, const SideVotes& votes,
                               bool doubleThin);

// The file's winding as it is: the viewer shows each triangle's clockwise
// side. Counts what that shows from outside.
Orientation keepFileWinding(const SideVotes& votes, size_t triangles);
