// The running program's clocks: the tick counter counts from the program's
// start, not the machine's, so the first frame's time is a sane few
// milliseconds; both counters move forward.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

double secondsSinceBoot()
{
    std::ifstream uptime("/proc/uptime");
    double seconds = 0;
    uptime >> seconds;
    return seconds;
}

// Seconds since boot at which this process started (field 22 of its stat line).
double processStartSinceBoot()
{
    std::ifstream statFile("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int number = 3; number <= 22; ++number)
        fields >> field;
    return std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

TEST(SystemClock, TicksCountFromTheProgramsStart)
{
    auto clock = platform::systemClock();
    const uint32_t tick = clock->tickCount();
    const double processAgeMs = (secondsSinceBoot() - processStartSinceBoot()) * 1000;
    // Two clock-tick granularities of slack for /proc's rounding.
    EXPECT_LE(tick, processAgeMs + 2000.0 / static_cast<double>(sysconf(_SC_CLK_TCK)) + 10);
}

TEST(SystemClock, CountersMoveForward)
{
    auto clock = platform::systemClock();
    EXPECT_EQ(clock->performanceFrequency(), 1000000000);
    const int64_t counterBefore = clock->performanceCounter();
    const uint32_t tickBefore = clock->tickCount();
    usleep(20000);
    EXPECT_GT(clock->performanceCounter() - counterBefore, 19000000);
    EXPECT_GE(static_cast<int32_t>(clock->tickCount() - tickBefore), 19);
}

}  // namespace
