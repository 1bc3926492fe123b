// Per-triangle operations on a mesh of three records per triangle.
#pragma once

#include "tools/sngtool/shared/writeMesh.h"

// The unit normal of the triangle a, b, c wound counter-clockwise about it;
// zero for a degenerate triangle.
Vector3 faceNormal(const Vector3& a, const Vector3& b, const Vector3& c);

// Gives every corner the normal of its triangle: all corners when `all`,
// else only those whose normal is zero.
void fillFaceNormals(MeshData& mesh, bool all);

// Swaps the second and third corner of every triangle in all three arrays.
void reverseWinding(MeshData& mesh);
