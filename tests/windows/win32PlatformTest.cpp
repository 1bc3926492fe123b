// The Win32 platform's clocks and program folder: ticks count from the
// program's start, both counters move forward at their stated rates, and the
// folder is the one holding the running .exe.
#include <windows.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

TEST(TickClock, CountsFromTheProgramsStart)
{
    auto clock = platform::systemClock();
    // Not the machine's uptime: this test runs moments after the start.
    EXPECT_LT(clock->tickCount(), 30000u);
}

TEST(TickClock, BothCountersMoveForwardAtTheirRates)
{
    auto clock = platform::systemClock();
    const int64_t frequency = clock->performanceFrequency();
    ASSERT_GT(frequency, 0);
    const int64_t counterBefore = clock->performanceCounter();
    const uint32_t tickBefore = clock->tickCount();
    Sleep(100);
    const double counted = static_cast<double>(clock->performanceCounter() - counterBefore) / frequency;
    EXPECT_GE(counted, 0.095);
    EXPECT_LT(counted, 5.0);
    // GetTickCount moves in steps of up to 16 ms. Under Wine it is the wine
    // server's count, which lags while the server is busy: it is given a
    // second to catch up.
    int32_t ticked = static_cast<int32_t>(clock->tickCount() - tickBefore);
    for (int wait = 0; wait < 100 && ticked < 80; ++wait) {
        Sleep(10);
        ticked = static_cast<int32_t>(clock->tickCount() - tickBefore);
    }
    EXPECT_GE(ticked, 80);
    EXPECT_LT(ticked, 5000);
}

TEST(ProgramFolder, HoldsTheRunningExecutable)
{
    const std::string executable = platform::executablePath();
    const std::string folder = platform::programFolder();
    ASSERT_GT(executable.size(), folder.size());
    EXPECT_EQ(executable.substr(0, folder.size() + 1), folder + "\\");
    EXPECT_EQ(executable.substr(executable.size() - 4), ".exe");
    const std::string name = executable.substr(folder.size() + 1);
    EXPECT_EQ(name.find_first_of("\\/"), std::string::npos) << name;
    EXPECT_EQ(platform::pathInFolder(folder, name), executable);
    EXPECT_NE(GetFileAttributesA(executable.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
