// The camera paced by the frame clock: at frames far shorter than a step the
// carried remainder still gives steps, so a held key moves the camera.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "camera/flyCamera.h"
#include "tests/camera/cameraTestKeys.h"
#include "tests/timing/scriptedClock.h"
#include "timing/frameClock.h"

namespace {

class ShortFrames : public ::testing::TestWithParam<uint32_t> {};

TEST_P(ShortFrames, StillMoveAHeldKey)
{
    const uint32_t frameMs = GetParam();
    FrameClock clock;
    ScriptedClock source;
    CameraState camera = startCamera();
    const CameraState start = camera;
    const HeldKeys forward{keycode::w};
    int framesWithSteps = 0;
    for (uint32_t elapsed = frameMs; elapsed <= 1000; elapsed += frameMs) {
        source.tick = elapsed;
        updateFps(clock, source);
        framesWithSteps += timeElapsed(clock) > 0 ? 1 : 0;
        moveCamera(camera, forward.table, timeElapsed(clock));
    }
    EXPECT_NEAR(framesWithSteps, 100, 1);
    const double moved = std::hypot(static_cast<double>(camera.eyePos.x) - start.eyePos.x,
                                    static_cast<double>(camera.eyePos.z) - start.eyePos.z);
    EXPECT_GT(moved, 100.0);
}

INSTANTIATE_TEST_SUITE_P(FrameMs, ShortFrames, ::testing::Values(1u, 2u, 4u));

}  // namespace
