// Normals and corner order for the sides orientation chose: every normal
// points to its triangle's visible side, and every triangle is wound the way
// the viewer draws (clockwise seen from the visible side).
#pragma once

#include <vector>

#include "tools/sngtool/convert/meshTopology.h"
#include "tools/sngtool/shared/writeMesh.h"

// Smooth normals are not averaged across edges sharper than this, so a box
// keeps its faces: the cosine of 80 degrees.
constexpr double kMinSmoothingCosine = 0.17364817766693041;

// Corners whose normal is zero get one computed for the visible side of
// `sides` (per triangle, orientSurface's flags): the face normal when
// `flat`, else the area-weighted mean of the faces at that point within 80
// degrees of this one. A file normal pointing to the hidden side is turned.
void orientNormals(MeshData& mesh, const MeshTopology& topology, const std::vector<uint8_t>& sides, bool flat);

// Puts each triangle's corners in the viewer's order, and after each triangle
// shown from both sides its copy for the other side (corners reversed,
// normals turned). `doubled` is how many triangles have both sides. Empty
// colours stay empty.
void layOutSides(MeshData& mesh, const std::vector<uint8_t>& sides, size_t doubled);
