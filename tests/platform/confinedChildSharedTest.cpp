// Confined children on every platform: a large hand-back arrives intact with
// its progress, and a child that spins or waits is stopped in time. Catches:
// a frame lost or split wrongly across buffers, progress dropped, a hang
// that blocks the parent.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "tests/platform/confinedChildCases.h"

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

TEST(ConfinedChild, AChildThatSpinsIsStoppedByItsCpuBudget)
{
    platform::ChildLimits limits;
    limits.cpuSeconds = 1;
    const platform::ChildOutcome outcome = runJob(kSpin, {"spin"}, limits);
    EXPECT_EQ(int(outcome.ending), int(ChildEnding::outOfTime));
    EXPECT_EQ(outcome.seconds, 1);
}

TEST(ConfinedChild, AChildThatWaitsIsStoppedByTheRealTimeBound)
{
    platform::ChildLimits limits;
    limits.cpuSeconds = 1;
    limits.realTimeSlack = 0.5;
    const platform::ChildOutcome outcome = runJob(kSpin, {"wait"}, limits);
    EXPECT_EQ(int(outcome.ending), int(ChildEnding::outOfTime));
    EXPECT_EQ(outcome.seconds, 2.5);
}

}  // namespace
