// Whether a triangle soup encloses a volume, and the volume's sign: a closed
// mesh wound counter-clockwise seen from outside has a positive volume.
#pragma once

#include <vector>

#include "mesh/meshTypes.h"

struct ClosedVolume {
    bool closed = false;  // every edge shared by exactly two triangles
    double volume = 0;    // signed, in cubed mesh units
};

// Corners at bit-identical positions count as one vertex.
ClosedVolume measureClosedVolume(const std::vector<Vector3>& positions);
