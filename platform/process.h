// Process services for sngtool: its own executable, private folders, running
// a child program, and whether stderr is a terminal. No POSIX type leaves this
// header.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The absolute path of the running executable (from /proc/self/exe).
// Throws std::runtime_error when it cannot be read.
std::string executablePath();

// Makes a new folder only this user can enter, named `prefix` plus six
// random characters, inside `parent`; returns its path. Throws
// std::runtime_error naming the folder and the reason.
std::string makePrivateFolder(const std::string& parent, const std::string& prefix);

// Runs `program` with `arguments` (argv[1] on), waits for it and returns its
// exit status, 128 + the signal number when a signal ended it. While it runs
// this process ignores the terminal's interrupt and quit keys, so the child
// decides how to end and the caller can still clean up. Throws
// std::runtime_error when the program cannot be started.
int runProgram(const std::string& program, const std::vector<std::string>& arguments);

// True when stderr is a terminal (a progress bar is wanted).
bool stderrIsTerminal();

}  // namespace platform
