// Confined children on every platform: a large hand-back arrives intact with
// its progress, and a child that spins (on any of its threads) or waits is
// stopped when its limit has passed and soon after. Catches: a frame lost or split wrongly across
// buffers, progress dropped, a hang that blocks the parent, a CPU watch that
// misses a worker thread's time, a limit reported as the one that stopped
// the child while the stop came at another time.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "tests/platform/confinedChildCases.h"
#include "tests/support/tempFolder.h"

namespace {

using platform::ChildEnding;
using namespace confinedChildCases;

TEST(ConfinedChild, ALargeHandBackArrivesIntactWithItsProgress)
{
    const size_t count = 20'000'000;  // 80 MB: many socket or pipe buffers
    std::vector<uint32_t> values(count);
    std::vector<double> progress;
    const platform::ChildOutcome outcome = platform::runConfined(
        kHandBackMuch, {std::to_string(count)}, {},
        [&](platform::ChildLink& child) { child.receive(values.data(), values.size() * sizeof(uint32_t)); },
        [&](double fraction) { progress.push_back(fraction); });
    EXPECT_EQ(int(outcome.ending), int(ChildEnding::handedBack));
    size_t wrong = 0;
    for (size_t i = 0; i < count; ++i)
        wrong += values[i] != uint32_t(i * 2654435761u);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(progress, std::vector<double>{0.5});
}

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// How a spinning job ended, and when, in seconds: from before it was
// started, which no limit can beat, and from when it ran (its first byte
// came), which leaves out a slow start.
struct TimedStop {
    platform::ChildOutcome outcome;
    double sinceStart = 0;
    double sinceRunning = 0;
};

TimedStop timeTheStop(const std::vector<std::string>& arguments, const platform::ChildLimits& limits)
{
    const Clock::time_point start = Clock::now();
    Clock::time_point running = Clock::time_point::max();
    const platform::ChildOutcome outcome = platform::runConfined(
        kSpin, arguments, limits,
        [&running](platform::ChildLink& child) {
            char byte = 0;
            child.receive(&byte, 1);
            running = Clock::now();
            child.receive(&byte, 1);  // never comes
        },
        nullptr);
    const Clock::time_point end = Clock::now();
    const double sinceRunning = running == Clock::time_point::max() ? -1 : secondsBetween(running, end);
    return {outcome, secondsBetween(start, end), sinceRunning};
}

// Margins a loaded two-core machine keeps within: a spinning child gets a
// sixth of a core or more, and a stopped one is gone within two seconds.
constexpr double kSmallestCpuShare = 1.0 / 6;
constexpr double kStopMargin = 2;

// The latest a child spinning on one thread may be stopped by a budget of
// `seconds`, from when it ran.
double latestCpuStop(double seconds)
{
    return seconds / kSmallestCpuShare + kStopMargin;
}

// Where the job spins: the CPU time of every thread counts.
class SpinningChild : public ::testing::TestWithParam<const char*> {};

TEST_P(SpinningChild, IsStoppedByItsCpuBudget)
{
    platform::ChildLimits limits;
    limits.cpuSeconds = 1;
    limits.realTimeSlack = 30;  // the real-time bound far off: 32 s, after the latest stop
    const TimedStop stop = timeTheStop({GetParam()}, limits);
    EXPECT_EQ(int(stop.outcome.ending), int(ChildEnding::outOfTime));
    EXPECT_EQ(stop.outcome.seconds, 1);
    // One thread cannot spend a CPU second in less than a second.
    EXPECT_GE(stop.sinceStart, 0.95);
    EXPECT_GE(stop.sinceRunning, 0) << "the child never ran";
    EXPECT_LE(stop.sinceRunning, latestCpuStop(1));
}

INSTANTIATE_TEST_SUITE_P(Threads, SpinningChild, ::testing::Values("spin", "spin on a worker"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "spin" ? "OnTheMainThread" : "OnAWorkerThread";
                         });

TEST(ConfinedChild, TheCpuBudgetGrowsByEachFileHandedOverOnce)
{
    TempFolder folder;
    writeFile(folder / "a.bin", std::string(400, 'a'));
    writeFile(folder / "b.bin", std::string(600, 'b'));
    std::filesystem::create_directories(std::filesystem::u8path(folder / "sub"));
    platform::ChildLimits limits;
    limits.folder = folder.path();
    limits.cpuSeconds = 1;
    limits.cpuSecondsPerByte = 2.0 / 1000;  // 2 s for the two files
    limits.realTimeSlack = 30;
    // a.bin three times, by two names: still 400 bytes.
    const TimedStop stop =
        timeTheStop({"spin", folder / "a.bin", folder / "a.bin", folder / "sub/../a.bin", folder / "b.bin"}, limits);
    EXPECT_EQ(int(stop.outcome.ending), int(ChildEnding::outOfTime));
    EXPECT_EQ(stop.outcome.seconds, 3);
    EXPECT_GE(stop.sinceStart, 2.95);
    EXPECT_GE(stop.sinceRunning, 0) << "the child never ran";
    EXPECT_LE(stop.sinceRunning, latestCpuStop(3));
}

TEST(ConfinedChild, AChildThatWaitsIsStoppedByTheRealTimeBound)
{
    platform::ChildLimits limits;
    limits.cpuSeconds = 1;
    limits.realTimeSlack = 0.5;
    const TimedStop stop = timeTheStop({"wait"}, limits);
    EXPECT_EQ(int(stop.outcome.ending), int(ChildEnding::outOfTime));
    EXPECT_EQ(stop.outcome.seconds, 2.5);
    EXPECT_GE(stop.sinceStart, 2.5);
    EXPECT_GE(stop.sinceRunning, 0) << "the child never ran";
    EXPECT_LE(stop.sinceRunning, 2.5 + kStopMargin);
}

}  // namespace
