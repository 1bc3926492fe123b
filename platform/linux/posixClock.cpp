// The tick counter and the high-resolution counter on CLOCK_MONOTONIC.
#include <ctime>

#include "platform/platform.h"

namespace platform {

namespace {

int64_t monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Taken before main runs, so ticks count from the program's start rather than
// the machine's and the first frame's time is the time since the program started.
const int64_t programStart = monotonicNanoseconds();

class PosixClock final : public Clock {
public:
    // Wraps at 2^32 ms, as a 32-bit millisecond counter does.
    uint32_t tickCount() override
    {
        return static_cast<uint32_t>((monotonicNanoseconds() - programStart) / 1000000);
    }
    int64_t performanceCounter() override { return monotonicNanoseconds(); }
    int64_t performanceFrequency() override { return 1000000000; }
};

}  // namespace

std::unique_ptr<Clock> systemClock()
{
    return std::make_unique<PosixClock>();
}

}  // namespace platform
