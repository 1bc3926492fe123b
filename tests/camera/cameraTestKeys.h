// Key tables and state comparisons shared by the camera tests. Key codes are
// spelled out here so a wrong code in the camera shows as a failure.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "camera/flyCamera.h"
#include "tests/camera/referenceCamera.h"

namespace keycode {
constexpr int left = 37, up = 38, right = 39, down = 40;
constexpr int a = 65, d = 68, q = 81, s = 83, w = 87, z = 90;
constexpr int numpadPlus = 107, numpadMinus = 109;
}  // namespace keycode

// A table in the form moveCamera() reads, 1 for held and 0 otherwise. Codes index it unchecked, so
// they must lie in 0 to 255; a code listed twice still gives 1.
struct HeldKeys {
    int32_t table[256] = {};
    HeldKeys(std::initializer_list<int> held = {})
    {
        for (int key : held)
            table[key] = 1;
    }
    // Serves the parameterised tests, whose key lists are vectors.
    explicit HeldKeys(const std::vector<int>& held)
    {
        for (int key : held)
            table[key] = 1;
    }
};

inline ReferenceCamera toReference(const CameraState& c)
{
    // Values are passed by position, so their order must follow ReferenceCamera's members.
    return {c.eyePos.x, c.eyePos.y, c.eyePos.z, c.pitchSpeed, c.turnSpeed, c.moveSpeed, c.pitch, c.yaw};
}

// Copying the bytes reads the representation without breaking the aliasing rules. Comparing bits
// is stricter than ==: 0.0f and -0.0f compare equal as floats but differ in the sign bit.
inline uint32_t floatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline uint64_t doubleBits(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Every field equal bit for bit.
inline ::testing::AssertionResult sameState(const CameraState& c, const ReferenceCamera& r)
{
    // The three arrays run in parallel, so a new field needs an entry in each and a larger count.
    // The first difference ends the comparison and is named in the message.
    const float got[8] = {c.eyePos.x, c.eyePos.y, c.eyePos.z, c.pitchSpeed, c.turnSpeed, c.moveSpeed, c.pitch, c.yaw};
    const float want[8] = {r.x, r.y, r.z, r.pitchSpeed, r.turnSpeed, r.moveSpeed, r.pitch, r.yaw};
    const char* names[8] = {"x", "y", "z", "pitchSpeed", "turnSpeed", "moveSpeed", "pitch", "yaw"};
    for (int i = 0; i < 8; ++i) {
        if (floatBits(got[i]) != floatBits(want[i]))
            return ::testing::AssertionFailure()
                   << names[i] << " is " << got[i] << ", expected " << want[i];
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult sameView(const LookAt& v, const ReferenceView& r)
{
    const double got[9] = {v.eyeX, v.eyeY, v.eyeZ, v.centreX, v.centreY, v.centreZ, v.upX, v.upY, v.upZ};
    // The reference view carries no up vector; it is fixed at (0, 1, 0), and a -0.0 would fail.
    const double want[9] = {r.eye[0], r.eye[1], r.eye[2], r.centre[0], r.centre[1], r.centre[2], 0, 1, 0};
    for (int i = 0; i < 9; ++i) {
        if (doubleBits(got[i]) != doubleBits(want[i]))
            return ::testing::AssertionFailure()
                   << "look-at argument " << i << " is " << got[i] << ", expected " << want[i];
    }
    return ::testing::AssertionSuccess();
}
