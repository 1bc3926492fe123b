// The tick counter and the high-resolution counter on the page's clock
// (performance.now: milliseconds with a fraction, from when the page began).
#include <cmath>

#include <emscripten.h>

#include "platform/platform.h"

namespace platform {

namespace {

// Taken before main runs, so ticks count from the program's start and the
// first frame's time is the time since then.
const double programStart = emscripten_get_now();

class BrowserClock final : public Clock {
public:
    // Wraps at 2^32 ms, as a 32-bit millisecond counter does.
    uint32_t tickCount() override
    {
        return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now() - programStart));
    }
    // Microseconds: the browser's clock is finer than a millisecond but
    // coarser than that.
    int64_t performanceCounter() override { return std::llround(emscripten_get_now() * 1000.0); }
    int64_t performanceFrequency() override { return 1000000; }
};

}  // namespace

std::unique_ptr<Clock> systemClock()
{
    return std::make_unique<BrowserClock>();
}

}  // namespace platform
