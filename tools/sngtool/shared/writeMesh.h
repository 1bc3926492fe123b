// Writes a mesh as the viewer's three files, all or nothing.
#pragma once

#include <string>
#include <vector>

#include "mesh/meshTypes.h"

struct MeshData {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;  // one a position
    std::vector<Color4> colors;    // one a position
};

// Writes Vertices.sng, Normals.sng and Colors.sng into `folder`. Each goes to
// a temporary name first; the three are renamed into place only once all are
// complete, so a failure leaves the mesh that was there intact. Throws
// ToolError naming the file and the reason.
void writeMesh(const std::string& folder, const MeshData& mesh);
