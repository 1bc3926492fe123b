// `sngtool info DIR`: what the viewer will make of the three mesh files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/sngtool/commands.h"

struct MeshFileInfo {
    const char* name;
    bool present = false;
    uint64_t bytes = 0;
    unsigned recordBytes = 0;
    bool wholeRecords = false;  // bytes a multiple of recordBytes
    int64_t spareBytes = 0;     // bytes beyond what the viewer reads; negative when short
};

struct MeshInfo {
    MeshFileInfo files[3];       // positions, normals, colours
    int64_t vertices = 0;        // as the viewer counts them
    int64_t triangles = 0;
    int64_t leftoverVertices = 0;  // after the last whole triangle; never drawn
    int64_t nonFinitePositions = 0, nonFiniteNormals = 0, nonFiniteColors = 0;  // records
    int64_t degenerateTriangles = 0;  // no area
    int64_t twoSidedPairs = 0;        // the same corners wound both ways: one triangle shown from both sides
    std::optional<double> boundsLow[3], boundsHigh[3];  // over the finite positions
    int64_t trianglesInView = 0;     // centre inside the start view, corners in front of the eye
    int64_t trianglesShown = 0;      // of those, wound clockwise on screen: the visible side
};

// Reads the folder's three files as the viewer would and measures them.
// Throws ToolError when the position file cannot be read.
MeshInfo inspectMesh(const std::string& folder);

int infoCommand(const Arguments& arguments);
