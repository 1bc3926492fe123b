// The limits of a confined child that follow what it is handed, the same on
// every platform: a CPU-time budget of a base plus so much for every byte of
// the files handed over, each file counted once however often it is opened,
// and a real-time bound of twice that budget plus a slack, from the start.
#pragma once

#include <chrono>
#include <cstdint>
#include <set>
#include <utility>

#include "platform/process.h"

namespace platform {

// A CPU-time budget as the systems' limits take it: whole seconds, at least one.
uint64_t wholeCpuSeconds(double seconds);

class ChildBudget {
public:
    using Clock = std::chrono::steady_clock;
    // A file as the system knows it, by whatever name it was opened: its
    // device or volume, and its number there.
    using FileIdentity = std::pair<uint64_t, uint64_t>;

    explicit ChildBudget(const ChildLimits& limits);

    // Counts a file handed to the child; true when it was not handed before,
    // so that the CPU budget grew.
    bool countHanded(FileIdentity file, uint64_t length);

    uint64_t cpuSeconds() const { return wholeCpuSeconds(baseSeconds_ + secondsPerByte_ * double(handedBytes_)); }
    double wallSeconds() const { return 2 * double(cpuSeconds()) + realTimeSlack_; }
    Clock::time_point deadline() const
    {
        return start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wallSeconds()));
    }

private:
    double baseSeconds_;
    double secondsPerByte_;
    double realTimeSlack_;
    Clock::time_point start_;
    std::set<FileIdentity> handed_;
    uint64_t handedBytes_ = 0;
};

}  // namespace platform
