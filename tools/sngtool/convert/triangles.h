// A model's triangles as the steps after reading see them: corners numbered
// into its vertices, three a triangle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mesh/meshTypes.h"

struct Triangles {
    const std::vector<Vector3>& positions;  // one a vertex
    const std::vector<uint32_t>& corners;   // three a triangle, numbers below positions.size()

    size_t count() const { return corners.size() / 3; }
    const Vector3& at(size_t triangle, int corner) const { return positions[corners[triangle * 3 + corner]]; }
};
