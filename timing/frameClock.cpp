// updateFps and timeElapsed.
#include "timing/frameClock.h"

#include <cmath>

#include "platform/platform.h"

namespace {

constexpr int32_t kFramesPerWindow = 60;
constexpr int32_t kStepMilliseconds = 10;
constexpr int16_t kStarted = -1;  // all bits set

// The part of a frame below half a step carries into the next frame, so a
// frame time further below zero means the tick counter ran 2^31 ms or more
// past lastTick and the signed difference wrapped.
constexpr int32_t kLowestCarriedTime = -kStepMilliseconds / 2;

// Two's-complement difference of tick readings, without signed overflow.
int32_t tickDifference(uint32_t later, uint32_t earlier)
{
    return static_cast<int32_t>(later - earlier);
}

void measureFrameTime(FrameClock& clock, platform::Clock& source)
{
    const uint32_t now = source.tickCount();
    const uint32_t lastTick = static_cast<uint32_t>(clock.lastTick);
    clock.frameTime = tickDifference(now, lastTick);
    if (clock.frameTime < kLowestCarriedTime) {
        // A gap too long to measure: that one frame gets no time, and the
        // next frame counts from this reading.
        clock.frameTime = 0;
        clock.lastTick = static_cast<int32_t>(now);
        return;
    }
    // Advance only by the time this frame's steps use; the remainder below a
    // step carries into the next frame, so steps add up to real time at any rate.
    const uint32_t used = static_cast<uint32_t>(kStepMilliseconds) * static_cast<uint32_t>(timeElapsed(clock));
    clock.lastTick = static_cast<int32_t>(lastTick + used);
}

}  // namespace

void updateFps(FrameClock& clock, platform::Clock& source)
{
    if (clock.fpsStarted == 0) {
        clock.fpsWindowFrames = kFramesPerWindow;
        clock.counterFrequency = source.performanceFrequency();
        clock.frameCount = 0;
        clock.fps = 0.0;
        // The first window starts at this reading rather than at 0, so the
        // first value shown is the true rate over its 59 frame intervals.
        clock.windowStart = source.performanceCounter();
        clock.fpsStarted = kStarted;
    }
    clock.frameCount = clock.frameCount + 1;
    measureFrameTime(clock, source);

    if (clock.frameCount < clock.fpsWindowFrames)
        return;
    clock.windowEnd = source.performanceCounter();
    const int64_t intervals = clock.windowMeasured ? clock.fpsWindowFrames : clock.fpsWindowFrames - 1;
    const int64_t elapsed = clock.windowEnd - clock.windowStart;
    // A counter that did not advance gives no rate; the last one stays shown.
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
