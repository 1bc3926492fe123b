// The reference camera frame.
#include "tests/camera/referenceCamera.h"

#include <cmath>

namespace {

// Advances the camera by one frame: held keys change three speeds, each speed is damped, and the
// damped speed then shifts the eye or an angle. The speeds stay in the caller's camera between
// calls, so motion carries on for a while after a key is released. The result depends on the order
// of the steps and on where each double is rounded to float.
float toFloat(double value) { return static_cast<float>(value); }

bool down(const int32_t (&keys)[256], int code) { return keys[code] != 0; }

}  // namespace

// The step count scales only what the keys add. Damping runs once per call, so a call with 0 steps
// still moves and slows the camera.
ReferenceView referenceFrame(ReferenceCamera& c, const int32_t (&keys)[256], int32_t steps)
{
    const double s = static_cast<double>(steps);
    const double startX = c.x, startY = c.y, startZ = c.z;
    float newX = c.x, newY = c.y, newZ = c.z;

    const bool forward = down(keys, 87) || down(keys, 38);
    const bool backward = down(keys, 83) || down(keys, 40);
    const bool left = down(keys, 65) || down(keys, 37);
    const bool right = down(keys, 68) || down(keys, 39);

    if (forward) {
        double grown = static_cast<double>(c.moveSpeed);
        // From rest, 2 steps add 2 * 50 / 10 = 10, which the damping cuts to 5.5. At the limit of
        // 50 the eye moves 27.5 in a frame.
        grown = grown + s * 50.0 / 10.0;
        c.moveSpeed = toFloat(grown);
        if (c.moveSpeed > 50.0f)
            c.moveSpeed = 50.0f;
    }
    if (backward) {
        double grown = static_cast<double>(c.moveSpeed);
        grown = grown - s * 50.0 / 10.0;
        c.moveSpeed = toFloat(grown);
        if (c.moveSpeed < -50.0f)
            c.moveSpeed = -50.0f;
    }
    c.moveSpeed = toFloat(static_cast<double>(c.moveSpeed) * 0.55);
    // The eye moves along the yaw from before this frame's turn, while the view below looks along
    // the yaw after it.
    const double headingX = std::cos(static_cast<double>(c.yaw));
    const double headingZ = std::sin(static_cast<double>(c.yaw));
    newX = toFloat(startX + static_cast<double>(c.moveSpeed) * headingX);
    newZ = toFloat(startZ + static_cast<double>(c.moveSpeed) * headingZ);

    if (left) {
        c.turnSpeed = toFloat(static_cast<double>(c.turnSpeed) - s / 20.0);
        if (c.turnSpeed < -20.0f)
            c.turnSpeed = -20.0f;
    }
    if (right) {
        c.turnSpeed = toFloat(static_cast<double>(c.turnSpeed) + s / 20.0);
        if (c.turnSpeed > 20.0f)
            c.turnSpeed = 20.0f;
    }
    c.turnSpeed = toFloat(static_cast<double>(c.turnSpeed) * 0.5);
    c.yaw = toFloat(static_cast<double>(c.yaw) + static_cast<double>(c.turnSpeed));

    if (down(keys, 81)) {
        c.pitchSpeed = toFloat(static_cast<double>(c.pitchSpeed) + s * 0.75 / 12.0);
        if (c.pitch > 1.5f)
            c.pitch = 1.5f;
    }
    if (down(keys, 90)) {
        c.pitchSpeed = toFloat(static_cast<double>(c.pitchSpeed) - s * 0.75 / 12.0);
        if (c.pitch < -1.5f)
            c.pitch = -1.5f;
    }
    c.pitchSpeed = toFloat(static_cast<double>(c.pitchSpeed) * 0.5);
    c.pitch = toFloat(static_cast<double>(c.pitch) + static_cast<double>(c.pitchSpeed));

    if (down(keys, 109))
        newY = toFloat(startY + s * 1.5);
    // Both height keys start from startY, so with both held this later assignment wins instead of
    // cancelling the first.
    if (down(keys, 107))
        newY = toFloat(startY - s * 1.5);

    c.x = newX;
    c.y = newY;
    c.z = newZ;

    ReferenceView view{};
    view.eye[0] = static_cast<double>(newX);
    view.eye[1] = static_cast<double>(newY);
    view.eye[2] = static_cast<double>(newZ);
    view.centre[0] = view.eye[0] + std::cos(static_cast<double>(c.yaw));
    view.centre[1] = view.eye[1] + std::sin(static_cast<double>(c.pitch));
    view.centre[2] = view.eye[2] + std::sin(static_cast<double>(c.yaw));
    return view;
}
