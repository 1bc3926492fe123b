// Frame time and steps: rounding to 10 ms steps, a tick counter that wraps,
// and steps that add up to real time at any frame rate (a frame's part below
// a step must carry into the next frame, not be lost).
#include <cstdint>
#include <cstdlib>
#include <ostream>

#include <gtest/gtest.h>

#include "tests/timing/scriptedClock.h"
#include "timing/frameClock.h"

namespace {

struct StepCase {
    int32_t frameTime;  // ms
    int32_t steps;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.frameTime << " ms"; }

class TimeElapsed : public ::testing::TestWithParam<StepCase> {};

TEST_P(TimeElapsed, RoundsToNearestStepTiesToEven)
{
    FrameClock clock;
    clock.frameTime = GetParam().frameTime;
    EXPECT_EQ(timeElapsed(clock), GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(Table, TimeElapsed, ::testing::Values(
    StepCase{0, 0}, StepCase{4, 0}, StepCase{5, 0}, StepCase{6, 1}, StepCase{14, 1},
    StepCase{15, 2}, StepCase{16, 2}, StepCase{25, 2}, StepCase{35, 4}, StepCase{45, 4},
    StepCase{-4, 0}, StepCase{-5, 0}, StepCase{2147483647, 214748365}));

// One frame from a tick reading `previous` (as lastTick holds it) to `now`.
struct TickCase {
    uint32_t previous;
    uint32_t now;
    int32_t frameTime;
    uint32_t lastTickAfter;  // previous plus the ms this frame's steps use
};

void PrintTo(const TickCase& c, std::ostream* os) { *os << c.previous << " to " << c.now; }

class TickDifference : public ::testing::TestWithParam<TickCase> {};

TEST_P(TickDifference, IsTheTrueTimeAcrossWraps)
{
    FrameClock clock;
    clock.lastTick = static_cast<int32_t>(GetParam().previous);
    ScriptedClock source;
    source.tick = GetParam().now;
    updateFps(clock, source);
    EXPECT_EQ(clock.frameTime, GetParam().frameTime);
    EXPECT_EQ(static_cast<uint32_t>(clock.lastTick), GetParam().lastTickAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, TickDifference, ::testing::Values(
    // The first frame measures from the program's start.
    TickCase{0, 1234, 1234, 1230},
    TickCase{0xFFFFFFFFu, 0, 1, 0xFFFFFFFFu},
    TickCase{0xFFFFFFFFu, 15, 16, 19},
    TickCase{0xFFFFFFF6u, 6, 16, 10},
    // Past 2^31 ms the reading turns negative as a signed value.
    TickCase{0x7FFFFFFFu, 0x8000000Eu, 15, 0x80000013u},
    // A carried remainder can leave lastTick up to half a step ahead.
    TickCase{20, 17, -3, 20}));

TEST(FrameTime, GapTooLongToMeasureCostsOneFrameItsTime)
{
    FrameClock clock;
    ScriptedClock source;
    source.tick = 1000;
    updateFps(clock, source);
    source.tick = 1000 + 0x80000000u + 123;
    updateFps(clock, source);
    EXPECT_EQ(timeElapsed(clock), 0);
    source.tick += 16;
    updateFps(clock, source);
    EXPECT_EQ(clock.frameTime, 16);
}

struct RateCase {
    int frameMicroseconds;
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.frameMicroseconds << " us frames"; }

class StepsAddUp : public ::testing::TestWithParam<RateCase> {};

TEST_P(StepsAddUp, ToOneHundredASecondAtAnyFrameRate)
{
    const int64_t frame = GetParam().frameMicroseconds;
    FrameClock clock;
    ScriptedClock source;
    int64_t steps = 0;
    int64_t stepsInFirstSecond = -1;
    for (int64_t n = 1; n * frame <= 10000000; ++n) {
        source.tick = static_cast<uint32_t>(n * frame / 1000);
        updateFps(clock, source);
        steps += timeElapsed(clock);
        // At every frame, over ten seconds, the steps so far lie within half a
        // step of the time passed: nothing is lost and nothing drifts.
        ASSERT_LE(std::llabs(static_cast<long long>(source.tick) - 10 * steps), 5) << "frame " << n;
        if ((n + 1) * frame > 1000000 && stepsInFirstSecond < 0)
            stepsInFirstSecond = steps;
    }
    EXPECT_NEAR(stepsInFirstSecond, 100, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, StepsAddUp, ::testing::Values(
    RateCase{500}, RateCase{1000}, RateCase{2000}, RateCase{3000}, RateCase{7000},
    RateCase{16700}, RateCase{33300}, RateCase{47000}));

}  // namespace
