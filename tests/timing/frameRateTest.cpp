// Frame rate over windows of 60 frames: nothing shown before frame 60, the
// first value is the true rate (not measured from a counter reading of 0),
// one new value every 60 frames, and a counter that stands still never gives
// infinity or NaN.
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "tests/timing/scriptedClock.h"
#include "timing/frameClock.h"

namespace {

// fps after each of `frames` frames, the counter moving `period` ticks a frame.
std::vector<double> fpsPerFrame(FrameClock& clock, ScriptedClock& source, int frames, int64_t period)
{
    std::vector<double> shown;
    for (int i = 0; i < frames; ++i) {
        source.counter += period;
        source.tick += 16;
        updateFps(clock, source);
        shown.push_back(clock.fps);
    }
    return shown;
}

struct CounterCase {
    int64_t frequency;    // ticks a second
    int64_t firstReading; // counter value at the first frame, far from 0
    int64_t periods[3];   // ticks a frame in three successive windows
};

void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.frequency << " Hz counter"; }

class FrameRateWindows : public ::testing::TestWithParam<CounterCase> {};

TEST_P(FrameRateWindows, PublishTheTrueRateOnEverySixtiethFrame)
{
    const CounterCase& c = GetParam();
    FrameClock clock;
    ScriptedClock source;
    source.frequency = c.frequency;
    source.counter = c.firstReading - c.periods[0];

    const std::vector<double> first = fpsPerFrame(clock, source, 60, c.periods[0]);
    for (int frame = 1; frame < 60; ++frame)
        EXPECT_EQ(first[frame - 1], 0.0) << "frame " << frame;
    EXPECT_EQ(first[59], static_cast<double>(c.frequency) / static_cast<double>(c.periods[0]));

    double previous = first[59];
    for (int window = 1; window < 3; ++window) {
        const std::vector<double> shown = fpsPerFrame(clock, source, 60, c.periods[window]);
        for (int frame = 0; frame < 59; ++frame)
            EXPECT_EQ(shown[frame], previous) << "window " << window << " frame " << frame + 1;
        EXPECT_EQ(shown[59], static_cast<double>(c.frequency) / static_cast<double>(c.periods[window]))
            << "window " << window;
        previous = shown[59];
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FrameRateWindows, ::testing::Values(
    CounterCase{1000000000, 604800000000000, {12345678, 20000000, 4000000}},
    CounterCase{10000000, 36000000000, {166667, 1000, 333333}},
    CounterCase{3579545, 1, {59659, 3579545, 1}}));

TEST(FrameRate, CounterThatStandsStillKeepsThePreviousValue)
{
    FrameClock clock;
    ScriptedClock source;
    source.counter = 5000000000;

    fpsPerFrame(clock, source, 60, 0);
    EXPECT_EQ(clock.fps, 0.0);

    fpsPerFrame(clock, source, 60, 10000000);
    EXPECT_EQ(clock.fps, 100.0);

    fpsPerFrame(clock, source, 60, 0);
    EXPECT_TRUE(std::isfinite(clock.fps));
    EXPECT_EQ(clock.fps, 100.0);

    fpsPerFrame(clock, source, 60, 20000000);
    EXPECT_EQ(clock.fps, 50.0);
}

}  // namespace
