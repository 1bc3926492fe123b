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

// Puts each triangle's corners in the viewer's order, and after each triangle
// shown from both sides its copy for the other side (corners reversed,
// normals turned). `doubled` is how many triangles have both sides. Empty
// colours stay empty.
void layOutSides(MeshData& mesh, const std::vector<uint8_t>& sides, size_t doubled);
