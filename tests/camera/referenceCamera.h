// An independent, step-by-step model of one camera frame for bit-exact
// comparison: each step is worked in double and rounded to float where it is
// stored, with the key codes spelled out as numbers.
#pragma once

#include <cstdint>

struct ReferenceCamera {
    float x, y, z;
    float pitchSpeed, turnSpeed, moveSpeed;
    float pitch, yaw;
};

struct ReferenceView {
    double eye[3];
    double centre[3];
};

ReferenceView referenceFrame(ReferenceCamera& camera, const int32_t (&keys)[256], int32_t steps);
