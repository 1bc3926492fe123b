// The frame clock's arithmetic gives the same bits on every system the viewer
// is built for: a long run of scripted tick and counter readings is folded
// into one fingerprint of every frame time, step count and frame rate, and
// the fingerprint is the one the Linux build gives.
#include <cstdint>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "tests/timing/scriptedClock.h"
#include "timing/frameClock.h"

namespace {

uint64_t fold(uint64_t hash, uint64_t value)
{
    for (int byte = 0; byte < 8; ++byte) {
        hash ^= (value >> (8 * byte)) & 0xff;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

uint64_t clockFingerprint(int frames)
{
    // mt19937's raw output is fixed by the standard; no distribution is used.
    std::mt19937 random(60);
    ScriptedClock source;
    source.frequency = 10000000;  // Windows' usual counter rate
    source.tick = 0xFFFF0000u;    // wraps within the run
    source.counter = 123456789;
    FrameClock clock;
    uint64_t hash = 0xcbf29ce484222325ull;
    for (int frame = 0; frame < frames; ++frame) {
        const uint32_t milliseconds = random() % 4 == 0 ? random() % 200 : random() % 40;
        source.tick += milliseconds;
        source.counter += static_cast<int64_t>(milliseconds) * 10000 + random() % 10000;
        updateFps(clock, source);
        uint64_t fpsBits;
        std::memcpy(&fpsBits, &clock.fps, sizeof fpsBits);
        hash = fold(hash, static_cast<uint32_t>(clock.frameTime));
        hash = fold(hash, static_cast<uint32_t>(timeElapsed(clock)));
        hash = fold(hash, fpsBits);
    }
    return hash;
}

TEST(FrameClockTrace, HundredThousandFramesGiveTheLinuxBuildsBits)
{
    EXPECT_EQ(clockFingerprint(100000), 0x559d1990c09a84f1ull);
}

}  // namespace
