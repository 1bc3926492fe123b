// Normals and corner order for the sides orientation chose: every normal
// points to its triangle's visible side, and every triangle is wound the way
// the viewer draws (clockwise seen from the visible side).
#pragma once

#include <vector>

#include "tools/sngtool/convert/meshTopology.h"
#include "tools/sngtool/shared/writeMesh.h"

// Corners whose normal is zero get one computed for the visible side of
// `sides` (per triangle, orientSurface's flags): the face normal when
// `flat`, else the area-weighted mean of the faces at that point that meet
// this one at no more than `creaseDegrees` (0 to 180: 0 gives the face
// normal, 180 every face at the point). A file normal pointing to the hidden
// side is turned.
void orientNormals(MeshData& mesh, const MeshTopology& topology, const std::vector<uint8_t>& sides, bool flat,
                   double creaseDegrees);

// Which faces at a point blend into a corner's smooth normal.
struct Crease {
    explicit Crease(double degrees);  // 0 to 180
    double cosine;  // of the largest angle between two faces that still blend
    bool none;      // 0 degrees: the face alone
    bool all;       // 180 degrees: every face at the point
};

// The smooth normal orientNormals gives a corner without one, a corner at a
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

// Puts each triangle's corners in the viewer's order, and after each triangle
// shown from both sides its copy for the other side (corners reversed,
// normals turned). `doubled` is how many triangles have both sides. Empty
// colours stay empty.
void layOutSides(MeshData& mesh, const std::vector<uint8_t>& sides, size_t doubled);
