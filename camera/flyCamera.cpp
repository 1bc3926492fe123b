// Camera arithmetic. Every step runs in double precision and is rounded to
// float where it is stored; this file is built with -ffp-contract=off so the
// results are the same bit for bit on every build.
#include "camera/flyCamera.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

constexpr double kMoveGrowth = 50;  // per step, divided by kGrowthDivisor
constexpr double kGrowthDivisor = 10;
constexpr float kMoveLimit = 50;
constexpr double kMoveDamping = 0.55;
constexpr double kTurnDivisor = 20;  // turn growth is one twentieth a step
constexpr float kTurnLimit = 20;
constexpr double kTurnDamping = 0.5;
constexpr double kPitchGrowth = 0.75;  // per step, divided by kPitchDivisor
constexpr double kPitchDivisor = 12;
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
    // The stored -87.81251 moved on by 14 turns: the same sine to 4e-9, but
    // near enough to the pitch limits that Q and Z tilt the view smoothly
    // from the first frame.
    camera.pitch = stored(static_cast<double>(-87.81251f) + 28 * kPi);
    camera.yaw = -4.050008f;
    return camera;
}

LookAt moveCamera(CameraState& camera, const int32_t (&keys)[256], int32_t steps)
{
    const double s = steps;
    const double x0 = camera.eyePos.x, y0 = camera.eyePos.y, z0 = camera.eyePos.z;

    if (held(keys, kKeyW) || held(keys, kKeyUp)) {
        camera.moveSpeed = stored(camera.moveSpeed + s * kMoveGrowth / kGrowthDivisor);
        if (camera.moveSpeed > kMoveLimit)
            camera.moveSpeed = kMoveLimit;
    }
    if (held(keys, kKeyS) || held(keys, kKeyDown)) {
        camera.moveSpeed = stored(camera.moveSpeed - s * kMoveGrowth / kGrowthDivisor);
        if (camera.moveSpeed < -kMoveLimit)
            camera.moveSpeed = -kMoveLimit;
    }
    camera.moveSpeed = stored(camera.moveSpeed * kMoveDamping);
    // Along the heading before this frame's turn, and level: pitch never moves the eye.
    const float x1 = stored(x0 + camera.moveSpeed * std::cos(static_cast<double>(camera.yaw)));
    const float z1 = stored(z0 + camera.moveSpeed * std::sin(static_cast<double>(camera.yaw)));

    if (held(keys, kKeyA) || held(keys, kKeyLeft)) {
        camera.turnSpeed = stored(camera.turnSpeed - s / kTurnDivisor);
        if (camera.turnSpeed < -kTurnLimit)
            camera.turnSpeed = -kTurnLimit;
    }
    if (held(keys, kKeyD) || held(keys, kKeyRight)) {
        camera.turnSpeed = stored(camera.turnSpeed + s / kTurnDivisor);
        if (camera.turnSpeed > kTurnLimit)
            camera.turnSpeed = kTurnLimit;
    }
    camera.turnSpeed = stored(camera.turnSpeed * kTurnDamping);
    camera.yaw = stored(static_cast<double>(camera.yaw) + camera.turnSpeed);

    // The pitch limit bounds the angle, on the held key's side only, before
    // this frame's speed is added.
    if (held(keys, kKeyQ)) {
        camera.pitchSpeed = stored(camera.pitchSpeed + s * kPitchGrowth / kPitchDivisor);
        if (camera.pitch > kPitchLimit)
            camera.pitch = kPitchLimit;
    }
    if (held(keys, kKeyZ)) {
        camera.pitchSpeed = stored(camera.pitchSpeed - s * kPitchGrowth / kPitchDivisor);
        if (camera.pitch < -kPitchLimit)
            camera.pitch = -kPitchLimit;
    }
    camera.pitchSpeed = stored(camera.pitchSpeed * kPitchDamping);
    camera.pitch = stored(static_cast<double>(camera.pitch) + camera.pitchSpeed);

    // Both start from the height on entry, so with both keys held sinking wins.
    float y1 = camera.eyePos.y;
    if (held(keys, kKeyNumpadSubtract))
        y1 = stored(y0 + s * kClimbPerStep);
    if (held(keys, kKeyNumpadAdd))
        y1 = stored(y0 - s * kClimbPerStep);

    camera.eyePos = {x1, y1, z1};

    // The centre stays in double: rounding it to float would tilt the view
    // direction by the eye's float spacing.
    const double ex = x1, ey = y1, ez = z1;
    return {ex, ey, ez,
            ex + std::cos(static_cast<double>(camera.yaw)),
            ey + std::sin(static_cast<double>(camera.pitch)),
            ez + std::sin(static_cast<double>(camera.yaw)),
            0, 1, 0};
}
