// Frame timing: the milliseconds each frame took, in 10 ms steps for
// movement, and the frame rate measured over windows of 60 frames.
#pragma once

#include <cstdint>

namespace platform {
class Clock;
}

struct FrameClock {
    double fps = 0;          // frames a second over the last completed window; 0 before
    int32_t lastTick = 0;    // tick the previous frames' steps reached, ms
    int32_t frameTime = 0;   // ms from lastTick to this frame's reading

    // Window state, private to updateFps.
    int32_t fpsWindowFrames = 0;  // frames a window; 60 once started
    int32_t frameCount = 0;       // frames counted in the current window
    int64_t windowStart = 0;      // counter reading at the start of the window
    int64_t windowEnd = 0;        // counter reading at the end of the last window
    int64_t counterFrequency = 0; // counter ticks a second
    int16_t fpsStarted = 0;       // all bits set once the first call has set up
    bool windowMeasured = false;  // a window has completed
};

// Advances the clock by one frame: counts it, measures its time and, every
// 60th frame, publishes a new frame rate.
void updateFps(FrameClock& clock, platform::Clock& source);

// This frame's time in whole 10 ms steps, rounded to nearest, ties to even.
int32_t timeElapsed(const FrameClock& clock);
