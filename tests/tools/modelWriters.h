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

// An OFF file: the corners one a line, then "3 A B C" a triangle.
std::string offText(const std::vector<Triangle>& triangles);

// PLY files of float corners, one vertex a corner and a face a triangle:
// ascii, and binary little-endian (which sngtool reads itself).
std::string asciiPly(const std::vector<Triangle>& triangles);
std::string binaryPly(const std::vector<Triangle>& triangles);
