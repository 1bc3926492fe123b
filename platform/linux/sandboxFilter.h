// The seccomp filter of a confined child.
#pragma once

#include <string>

namespace platform {

// Confines this process for the rest of its life to reading the descriptors
// it holds, writing to `link` (and to 1 and 2, the null device in a release
// build), sending and receiving on `link`, memory that never becomes
// executable, and ending itself. Any other system call kills it with SIGSYS.
// Returns false, with the reason, when the filter cannot be installed.
bool enterSandbox(int link, std::string& reason);

}  // namespace platform
