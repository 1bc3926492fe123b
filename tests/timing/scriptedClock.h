// A clock the test sets by hand: every reading returns what was last set.
#pragma once

#include <cstdint>

#include "platform/platform.h"

class ScriptedClock final : public platform::Clock {
public:
    uint32_t tick = 0;                 // ms
    int64_t counter = 0;               // counter ticks
    int64_t frequency = 1000000000;    // counter ticks a second

    uint32_t tickCount() override { return tick; }
    int64_t performanceCounter() override { return counter; }
    int64_t performanceFrequency() override { return frequency; }
};
