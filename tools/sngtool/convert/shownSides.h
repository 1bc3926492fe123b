// Normals for the sides orientation chose: every normal points to its
// triangle's visible side.
#pragma once

#include <vector>

#include "mesh/meshTypes.h"
#include "tools/sngtool/convert/meshTopology.h"

// Each corner's normal for the visible side of its triangle (`sides`, one a
// triangle, orientSurface's flags), from the file's normal of its vertex
// (`fileNormals`, one a vertex, or none): the face normal when `flat`;
// where the file has none, the area-weighted mean of the faces at that
// point that meet this one at no more than `creaseDegrees` (0 to 180: 0
// gives the face normal, 180 every face at the point); a file normal
// pointing to the hidden side is turned.
std::vector<Vector3> cornerNormals(const Triangles& triangles, const std::vector<Vector3>& fileNormals,
                                   const MeshTopology& topology, const std::vector<uint8_t>& sides, bool flat,
                                   double creaseDegrees);

// Which faces at a point blend into a corner's smooth normal.
struct Crease {
    explicit Crease(double degrees);  // 0 to 180
    double cosine;  // of the largest angle between two faces that still blend
    bool none;      // 0 degrees: the face alone
    bool all;       // 180 degrees: every face at the point
};

// The smooth normal cornerNormals gives a corner without one, a corner at a
// time on the caller's thread, each face normal computed once: for bench/'s
// one-thread floor program, which must come out with the same bits.
class SmoothNormals {
public:
    SmoothNormals(const std::vector<Vector3>& positions, const MeshTopology& topology, const std::vector<uint8_t>& sides,
                  double creaseDegrees);
    Vector3 at(size_t triangle, int corner) const;

private:
    const MeshTopology& topology_;
    Crease crease_;
    std::vector<double> faces_;  // each triangle's visible normal, as long as twice its area
};
