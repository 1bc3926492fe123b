// updateFps and timeElapsed.
#include "timing/frameClock.h"

#include <cmath>

#include "platform/platform.h"

namespace {

constexpr int32_t kFramesPerWindow = 60;
constexpr int32_t kStepMilliseconds = 10;

// Two's-complement difference of tick readings, without signed overflow.
int32_t tickDifference(uint32_t later, uint32_t earlier)
{
    return static_cast<int32_t>(later - earlier);
}

}  // namespace

void updateFps(FrameClock& clock, platform::Clock& source)
{
    if (!clock.fpsStarted) {
        clock.fpsWindowFrames = kFramesPerWindow;
        clock.counterFrequency = source.performanceFrequency();
        clock.frameCount = 0;
        clock.fps = 0.0;
        // The first window starts at this reading rather than at 0, so the
        // first value shown is the true rate over its 59 frame intervals.
        clock.windowStart = source.performanceCounter();
        clock.fpsStarted = true;
    }
    clock.frameCount = clock.frameCount + 1;

    const uint32_t lastTick = static_cast<uint32_t>(clock.lastTick);
    clock.frameTime = tickDifference(source.tickCount(), lastTick);
    // Advance only by the time this frame's steps use; the remainder below a
    // step carries into the next frame, so steps add up to real time at any rate.
    const uint32_t used = static_cast<uint32_t>(kStepMilliseconds) * static_cast<uint32_t>(timeElapsed(clock));
    clock.lastTick = static_cast<int32_t>(lastTick + used);

    if (clock.frameCount < clock.fpsWindowFrames)
        return;
    clock.windowEnd = source.performanceCounter();
    const int64_t intervals = clock.windowMeasured ? clock.fpsWindowFrames : clock.fpsWindowFrames - 1;
    const int64_t elapsed = clock.windowEnd - clock.windowStart;
    if (elapsed > 0)
        clock.fps = static_cast<double>(intervals * clock.counterFrequency) / static_cast<double>(elapsed);
    clock.windowStart = source.performanceCounter();
    clock.frameCount = 0;
    clock.windowMeasured = true;
}

int32_t timeElapsed(const FrameClock& clock)
{
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(clock.frameTime) / kStepMilliseconds));
}
