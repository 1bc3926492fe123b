// Solid shapes for the default scene's landmarks and trees, closed towards
// the viewer: every outward face appears clockwise from outside.
#pragma once

#include "tools/sngtool/demo/sceneBuilder.h"

struct ShapeStyle {
    V3 albedo;
    double sunlight = 1;
    bool smooth = false;  // round shading across the sides (towers, cones)
};

// A ring of `sides` side faces between radius `bottomRadius` at `base` and
// `topRadius` at `height` above it, closed by a flat top; a top radius of 0
// gives a cone or pyramid. `turn` rotates the ring about the vertical (radians).
void addFrustum(SceneBuilder& builder, V3 base, double height, double bottomRadius, double topRadius,
                int sides, double turn, const ShapeStyle& style);

// An upright block `halfWidth` by `halfDepth` across, turned by `turn`.
void addBlock(SceneBuilder& builder, V3 base, double height, double halfWidth, double halfDepth,
              double turn, const ShapeStyle& style);
