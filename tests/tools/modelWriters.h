// Small models written by the tests themselves, as triangle lists in the
// formats sngtool reads: shapes whose right normals are known exactly.
#pragma once

#include <array>
#include <string>
#include <vector>

using Triangle = std::array<std::array<float, 3>, 3>;

// A unit cube at the origin, every face counter-clockwise seen from outside.
std::vector<Triangle> cubeTriangles();

// A sphere of radius 1 at the origin in `rings` bands of `segments`
// quads (triangles at the poles), counter-clockwise seen from outside.
std::vector<Triangle> sphereTriangles(int rings, int segments);

// A binary STL: the 80-byte header, the count, and each facet with its
// normal and a zero attribute.
std::string binaryStl(const std::vector<Triangle>& triangles, const std::string& header = "written by the tests");

// An OBJ with one vertex line per corner and a face line per triangle.
std::string objText(const std::vector<Triangle>& triangles);
