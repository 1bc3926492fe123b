// What the sngtool tests share: running the built tool in a child process,
// private folders (TempFolder), and reading a mesh folder back the way the
// viewer does.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "mesh/meshTypes.h"
#include "tests/support/tempFolder.h"

struct ToolRun {
    int status = -1;      // exit status; 128 + signal when a signal ended it
    std::string out;      // stdout
    std::string err;      // stderr
    unsigned long long peakResident = 0;  // its own, not its children's, in bytes, when sampled
};

struct RunLimits {
    long maxFileBytes = -1;         // RLIMIT_FSIZE for the child, -1 for none
    long maxAddressSpace = -1;      // RLIMIT_AS for the child, -1 for none
    long maxProcesses = -1;         // RLIMIT_NPROC (the user's processes), -1 for none; not for root
    bool ignoreFileSizeSignal = false;  // a write past the limit fails instead of killing
    unsigned maxSeconds = 0;        // SIGALRM ends the child after this long, 0 for never
    bool asOrdinaryUser = false;    // root runs the child as nobody, so file modes apply
    std::vector<std::pair<std::string, std::string>> environment;  // set in the child
    bool samplePeakResident = false;  // read its VmHWM from /proc every millisecond while it runs
};

// Runs `program` with `arguments`, stdin from /dev/null.
ToolRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const RunLimits& limits = {});

// Runs the built sngtool.
ToolRun runSngtool(const std::vector<std::string>& arguments, const RunLimits& limits = {});

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

// The folder's mesh as the viewer loads it (its own loader).
MeshArrays loadMeshFolder(const std::string& folder);

// The three mesh files' bytes, to compare a folder before and after.
std::vector<std::string> meshFileBytes(const std::string& folder);

// Names in the folder, sorted.
std::vector<std::string> folderEntries(const std::string& folder);
