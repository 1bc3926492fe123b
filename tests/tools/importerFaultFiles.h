// Small model files the importer fails on in ways only its child's limits
// catch, made by the tests that use them.
#pragma once

#include <string>

// One triangle as an ascii PLY file whose "end_header" line is damaged: the
// importer reads on for ever.
inline const std::string kPlyWithDamagedHeader =
    "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
    "element face 1\nproperty list uchar int vertex_indices\nend_head3r\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";

// Two triangles of a RAW file with a bare name line between them: the
// importer writes through a null pointer.
inline const std::string kRawWithBareName = "0 0 0 1 0 0 0 1 0\nb\n0 0 0 1 0 0 0 1 0\n";
