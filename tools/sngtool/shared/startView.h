// The view the viewer opens with: its start camera and projection, for fitting
// a model in front of it and for counting what it sees.
#pragma once

#include "mesh/meshTypes.h"

struct StartView {
    double eye[3];        // mesh units
    double forward[3];    // unit view direction
    double right[3];      // unit, horizontal
    double up[3];         // unit, completes the frame
    double clip[16];      // projection times view, column-major as GL keeps it
    double aspectRatio;   // of the viewer's usual client area
    double fovY;          // vertical field of view, radians
};

StartView startView();

// Where `p` lands: window coordinates in [-1, 1] on both axes (y up) and
// whether it lies in front of the eye.
struct Projected {
    double x, y;
    bool inFront;
};
Projected projectPoint(const StartView& view, const Vector3& p);
