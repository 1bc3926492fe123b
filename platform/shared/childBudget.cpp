#include "platform/shared/childBudget.h"

#include <algorithm>
#include <cmath>

namespace platform {

uint64_t wholeCpuSeconds(double seconds)
{
    return uint64_t(std::max(1.0, std::round(seconds)));
}

ChildBudget::ChildBudget(const ChildLimits& limits)
    : baseSeconds_(limits.cpuSeconds), secondsPerByte_(limits.cpuSecondsPerByte),
      realTimeSlack_(limits.realTimeSlack), start_(Clock::now())
{
}

bool ChildBudget::countHanded(FileIdentity file, uint64_t length)
{
    // assimp asks whether a file exists by opening it, then opens it again.
    if (!handed_.insert(file).second)
        return false;
    handedBytes_ += length;
    return true;
}

}  // namespace platform
