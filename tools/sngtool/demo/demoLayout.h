// Where the default scene's parts stand, measured from the viewer's start
// camera so that its first frame looks over all of them.
#pragma once

#include <vector>

#include "tools/sngtool/demo/demoMath.h"

// A flat, round patch of ground that a landmark stands on.
struct Plateau {
    double x, z;
    double radius;
};

struct DemoLayout {
    V3 eye;      // the start camera's eye
    V3 ahead;    // its horizontal view direction, unit length
    V3 right;    // horizontal, to the right of `ahead`
    V3 towardsSun;

    double halfExtent;  // the ground covers [-halfExtent, halfExtent] in x and z
    double waterLevel;

    V3 lakeCentre;
    double lakeRadius;
    V3 stoneCircle;
    V3 tower;
    std::vector<V3> pyramids;  // x, z of the centre; y is the half base width
    V3 obelisk;

    // The ground point `forward` units ahead of the eye and `sideways` to its right.
    V3 at(double forward, double sideways) const;
    std::vector<Plateau> plateaus() const;
};

// The layout around the viewer's start camera.
DemoLayout demoLayout();
