// What the confined-child tests of every platform share: the jobs that hand
// back, read through the parent, allocate and spin, and the helpers that run
// them and check what they did; the cases every platform runs are in
// confinedChildSharedTest.cpp. A test program that is its own child lists
// these jobs in its job table.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"

namespace confinedChildCases {

// Hands back the file named by argument 0, read through the parent, or
// "refused".
extern const platform::ChildJob kReadThroughParent;
// Hands back argument 0 numbers, after a progress of one half.
extern const platform::ChildJob kHandBackMuch;
// Allocates argument 0 bytes and hands back 'y', or 'n' when that fails.
extern const platform::ChildJob kAllocate;
// Has the parent open the files named by arguments 1 on, hands back 's',
// then spins on the CPU; with argument 0 "spin on a worker" on a thread of
// its own while the main thread waits, with "wait" it waits without using
// any.
extern const platform::ChildJob kSpin;

// Runs the job and receives BYTES bytes into RECEIVED (when given).
platform::ChildOutcome runJob(const platform::ChildJob& job, const std::vector<std::string>& arguments,
                              const platform::ChildLimits& limits, std::string* received = nullptr,
                              size_t bytes = 1);

// What a child confined to FOLDER (and NAMEDFILE) reads at PATH.
std::string readInChild(const std::string& path, const std::string& folder, const std::string& namedFile = "");

void writeFile(const std::string& path, const std::string& bytes);

// Makes the folder OUTSIDE/models with model.obj and textures/side.mtl, and
// the file OUTSIDE/secret.txt beside it; returns the folder.
std::string makeModelsFolder(const std::string& outside);

// What every platform hands over from the folder makeModelsFolder made: the
// files in it, also by a way that leaves it and comes back, and nothing
// outside it or missing.
void expectTheFolderRules(const std::string& folder, const std::string& outside);

// A row of a table of things a job is told to do: the case's name, the
// job's argument 0, how the child ends and the cause reported.
struct EndingCase {
    const char* label;
    const char* what;
    platform::ChildEnding ending;
    const char* cause;
};

void PrintTo(const EndingCase& row, std::ostream* out);
std::string caseName(const ::testing::TestParamInfo<EndingCase>& info);

// Runs JOB with the row's argument and then MORE: it ends as the row says,
// and hands back its byte 'x' only when it ends well.
void expectTheRowsEnding(const platform::ChildJob& job, const EndingCase& row,
                         const std::vector<std::string>& more = {});

// A child capped at 512 MB gets 64 MB and is refused 1 GB.
void expectTheCapToMakeAllocationsFail();

}  // namespace confinedChildCases
