// Camera arithmetic. Every step runs in double precision and is rounded to
// float where it is stored; this file is built with -ffp-contract=off so the
// results are the same bit for bit on every build.
#include "camera/flyCamera.h"

#include <cmath>

namespace {

constexpr double kMoveGrowth = 50;   // per step, over 10
constexpr float kMoveLimit = 50;
constexpr double kMoveDamping = 0.55;
constexpr float kTurnLimit = 20;
constexpr double kTurnDamping = 0.5;
constexpr float kPitchLimit = 1.5f;
constexpr double kPitchDamping = 0.5;
constexpr double kClimbPerStep = 1.5;

bool held(const int32_t (&keys)[256], int key) { return keys[key] != 0; }

float stored(double value) { return static_cast<float>(value); }

}  // namespace

CameraState startCamera()
{
    CameraState camera;
    camera.eyePos = {982.6245f, 24.0f, -2327.377f};
    // -87.81251 + 28 pi: the same sine, but inside the range where Q and Z
    // tilt the view smoothly from the first frame.
    camera.pitch = stored(-87.81251 + 28 * M_PI);
    camera.yaw = -4.050008f;
    return camera;
}

LookAt moveCamera(CameraState& camera, const int32_t (&keys)[256], int32_t steps)
{
    const double s = steps;
    const double x0 = camera.eyePos.x, y0 = camera.eyePos.y, z0 = camera.eyePos.z;
    float x1 = camera.eyePos.x, y1 = camera.eyePos.y, z1 = camera.eyePos.z;

    if (held(keys, kKeyW) || held(keys, kKeyUp)) {
        camera.moveSpeed = stored(camera.moveSpeed + s * kMoveGrowth / 10);
        if (camera.moveSpeed > kMoveLimit)
            camera.moveSpeed = kMoveLimit;
    }
    if (held(keys, kKeyS) || held(keys, kKeyDown)) {
        camera.moveSpeed = stored(camera.moveSpeed - s * kMoveGrowth / 10);
        if (camera.moveSpeed < -kMoveLimit)
            camera.moveSpeed = -kMoveLimit;
    }
    camera.moveSpeed = stored(camera.moveSpeed * kMoveDamping);
    x1 = stored(x0 + camera.moveSpeed * std::cos(static_cast<double>(camera.yaw)));
    z1 = stored(z0 + camera.moveSpeed * std::sin(static_cast<double>(camera.yaw)));

    if (held(keys, kKeyA) || held(keys, kKeyLeft)) {
        camera.turnSpeed = stored(camera.turnSpeed - s / 20);
        if (camera.turnSpeed < -kTurnLimit)
            camera.turnSpeed = -kTurnLimit;
    }
    if (held(keys, kKeyD) || held(keys, kKeyRight)) {
        camera.turnSpeed = stored(camera.turnSpeed + s / 20);
        if (camera.turnSpeed > kTurnLimit)
            camera.turnSpeed = kTurnLimit;
    }
    camera.turnSpeed = stored(camera.turnSpeed * kTurnDamping);
    camera.yaw = stored(static_cast<double>(camera.yaw) + camera.turnSpeed);

    if (held(keys, kKeyQ)) {
        camera.pitchSpeed = stored(camera.pitchSpeed + s * 0.75 / 12);
        if (camera.pitch > kPitchLimit)
            camera.pitch = kPitchLimit;
    }
    if (held(keys, kKeyZ)) {
        camera.pitchSpeed = stored(camera.pitchSpeed - s * 0.75 / 12);
        if (camera.pitch < -kPitchLimit)
            camera.pitch = -kPitchLimit;
    }
    camera.pitchSpeed = stored(camera.pitchSpeed * kPitchDamping);
    camera.pitch = stored(static_cast<double>(camera.pitch) + camera.pitchSpeed);

    if (held(keys, kKeyNumpadSubtract))
        y1 = stored(y0 + s * kClimbPerStep);
    if (held(keys, kKeyNumpadAdd))
        y1 = stored(y0 - s * kClimbPerStep);

    camera.eyePos = {x1, y1, z1};

    const double ex = x1, ey = y1, ez = z1;
    return {ex, ey, ez,
            ex + std::cos(static_cast<double>(camera.yaw)),
            ey + std::sin(static_cast<double>(camera.pitch)),
            ez + std::sin(static_cast<double>(camera.yaw)),
            0, 1, 0};
}
