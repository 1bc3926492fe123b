// The camera's arithmetic gives the same bits on every system the viewer is
// built for: a long flight with scripted keys and step counts is folded into
// one fingerprint of every state and view value, and the fingerprint is the
// one the Linux build gives. A different sine, cosine or rounding on another
// system's runtime shows here.
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "camera/flyCamera.h"
#include "tests/camera/cameraTestKeys.h"

namespace {

// FNV-1a over the bytes of each value, in a fixed order.
class Fingerprint {
public:
    void add(uint64_t value)
    {
        for (int byte = 0; byte < 8; ++byte) {
            hash_ ^= (value >> (8 * byte)) & 0xff;
            hash_ *= 0x100000001b3ull;
        }
    }
    void add(float value) { add(static_cast<uint64_t>(floatBits(value))); }
    void add(double value) { add(doubleBits(value)); }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

uint64_t flightFingerprint(int frames)
{
    const int keyCodes[] = {keycode::w, keycode::up, keycode::s, keycode::down, keycode::a, keycode::left,
                            keycode::d, keycode::right, keycode::q, keycode::z, keycode::numpadPlus,
                            keycode::numpadMinus};
    const int32_t stepChoices[] = {0, 1, 2, 3, 4, 5, 6, 9, 20, 97, 250, 1000};
    // mt19937's raw output is fixed by the standard; no distribution is used.
    std::mt19937 random(1330248);
    CameraState camera = startCamera();
    Fingerprint fingerprint;
    for (int frame = 0; frame < frames; ++frame) {
        HeldKeys keys;
        for (int code : keyCodes)
            keys.table[code] = random() % 3 == 0 ? 1 : 0;
        const int32_t steps = random() % 3 == 0 ? stepChoices[random() % 12] : static_cast<int32_t>(random() % 8);
        const LookAt view = moveCamera(camera, keys.table, steps);
        for (float value : {camera.eyePos.x, camera.eyePos.y, camera.eyePos.z, camera.pitchSpeed,
                            camera.turnSpeed, camera.moveSpeed, camera.pitch, camera.yaw})
            fingerprint.add(value);
        for (double value : {view.eyeX, view.eyeY, view.eyeZ, view.centreX, view.centreY, view.centreZ, view.upX,
                             view.upY, view.upZ})
            fingerprint.add(value);
    }
    return fingerprint.value();
}

TEST(CameraTrace, TwentyThousandFramesGiveTheLinuxBuildsBits)
{
    EXPECT_EQ(flightFingerprint(20000), 0xf4f4deec6214aa2dull);
}

}  // namespace
