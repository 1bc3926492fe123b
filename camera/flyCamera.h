// The fly camera: forward, turn and pitch speeds pushed by held keys, damped
// every frame, and the look-at that places the view.
#pragma once

#include <cstdint>

#include "mesh/meshTypes.h"

struct CameraState {
    Vector3 eyePos{};        // mesh units
    float pitchSpeed = 0;    // radians a frame
    float turnSpeed = 0;     // radians a frame
    float moveSpeed = 0;     // mesh units a frame
    float pitch = 0;         // radians, never reduced; only its sine is used
    float yaw = 0;           // radians, never reduced
};

// The camera the viewer starts with.
CameraState startCamera();

// gluLookAt's nine arguments.
struct LookAt {
    double eyeX, eyeY, eyeZ;
    double centreX, centreY, centreZ;
    double upX, upY, upZ;
};

// Windows virtual-key codes of the keys that move the camera.
constexpr int kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;
constexpr int kKeyA = 65, kKeyD = 68, kKeyQ = 81, kKeyS = 83, kKeyW = 87, kKeyZ = 90;
constexpr int kKeyNumpadAdd = 107, kKeyNumpadSubtract = 109;

// One frame of movement for `steps` 10 ms steps with the held keys in `keys`;
// returns the view to apply.
LookAt moveCamera(CameraState& camera, const int32_t (&keys)[256], int32_t steps);
