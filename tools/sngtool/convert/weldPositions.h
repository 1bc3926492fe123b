// Which positions of a list are the same point: those at bit-identical
// positions, +0 and -0 alike, NaNs by their bits. Each comes out with its
// point, the points numbered in order of the first position at each.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh/meshTypes.h"

// For any list: one lock-free hash table over all of it, filled from all
// cores.
std::vector<uint32_t> weldVertices(const std::vector<Vector3>& positions, uint32_t& points);

// The same for a triangle soup's corners, faster where most repeats of a
// position lie close together, as a model file's do: each corner's point,
// and each point's position in `points`.
std::vector<uint32_t> weldCorners(const std::vector<Vector3>& positions, std::vector<Vector3>& points);
