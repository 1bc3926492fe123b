// Renders a mesh from the viewer's start camera into a test GL context, as
// the viewer draws it, and measures the picture.
#pragma once

#include <vector>

#include "mesh/meshTypes.h"
#include "tests/support/glContext.h"

// The part of the frame the overlay text may use; coverage leaves it out.
constexpr int kOverlayRows = 32;

struct Coverage {
    double share = 0;          // of the frame above the overlay rows, not background
    bool touchesEdge = false;  // a covered pixel on the frame's border
    int distinctColours = 0;
    double darkLuma = 0, brightLuma = 0;  // 5th and 95th percentile of covered pixels, 0-255
};

// The frame the viewer shows at start: its clear colour, depth test, culling
// of counter-clockwise faces, the start camera; drawn by drawScene.
std::vector<unsigned char> renderAsViewer(TestGlContext& context, const MeshArrays& mesh);
Coverage measureCoverage(const TestGlContext& context, const std::vector<unsigned char>& pixels);

// With culling off and depth on, how many pixels show a triangle's
// clockwise side (the side the viewer draws) and how many its other side.
struct VisibleSides {
    long clockwise = 0;
    long counterClockwise = 0;
};
VisibleSides countVisibleSides(TestGlContext& context, const MeshArrays& mesh);
