// What the confined-child tests of every platform share: the jobs that hand
// back, read through the parent and allocate, and the helpers that run them.
// A test program that is its own child lists these jobs in its job table.
#pragma once

#include <string>
#include <vector>

#include "platform/process.h"

namespace confinedChildCases {

// Hands back the file named by argument 0, read through the parent, or
// "refused".
extern const platform::ChildJob kReadThroughParent;
// Hands back argument 0 numbers, after a progress of one half.
extern const platform::ChildJob kHandBackMuch;
// Allocates argument 0 bytes and hands back 'y', or 'n' when that fails.
extern const platform::ChildJob kAllocate;
// Spins on the CPU; with argument 0 "wait" it waits without using any. Each
// platform's test source defines it.
extern const platform::ChildJob kSpin;

// Runs the job and receives BYTES bytes into RECEIVED (when given).
platform::ChildOutcome runJob(const platform::ChildJob& job, const std::vector<std::string>& arguments,
                              const platform::ChildLimits& limits, std::string* received = nullptr,
                              size_t bytes = 1);

// What a child confined to FOLDER (and NAMEDFILE) reads at PATH.
std::string readInChild(const std::string& path, const std::string& folder, const std::string& namedFile = "");

void writeFile(const std::string& path, const std::string& bytes);

// A child capped at 512 MB gets 64 MB and is refused 1 GB.
void expectTheCapToMakeAllocationsFail();

}  // namespace confinedChildCases
