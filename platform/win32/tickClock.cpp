// The tick counter on GetTickCount and the high-resolution counter on
// QueryPerformanceCounter.
#include <windows.h>

#include "platform/platform.h"

namespace platform {

namespace {

// Taken before main runs, so ticks count from the program's start rather than
// the machine's, as on Linux, and the first frame's time is the time since
// the program started.
const DWORD programStart = GetTickCount();

class TickClock final : public Clock {
public:
    // Unsigned 32-bit subtraction keeps the count right across the counter's
    // wrap at 2^32 ms.
    uint32_t tickCount() override { return static_cast<uint32_t>(GetTickCount() - programStart); }

    int64_t performanceCounter() override
    {
        LARGE_INTEGER counter{};
        QueryPerformanceCounter(&counter);
        return counter.QuadPart;
    }

    int64_t performanceFrequency() override
    {
        LARGE_INTEGER frequency{};
        QueryPerformanceFrequency(&frequency);
        return frequency.QuadPart;
    }
};

}  // namespace

std::unique_ptr<Clock> systemClock()
{
    return std::make_unique<TickClock>();
}

}  // namespace platform
