// Process services for sngtool: its own executable, private folders, running
// a child program, and whether stderr is a terminal. No POSIX type leaves this
// header.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The program's arguments, argv[0] first, as UTF-8 (Windows hands main them
// in the ANSI code page: they are taken from the wide command line there,
// and the console is set to show UTF-8).
std::vector<std::string> toolArguments(int argc, char** argv);

// The file name of the program `name` on this system: "sngview.exe" on
// Windows, "sngview" elsewhere.
std::string executableFileName(const std::string& name);

// Makes a new folder only this user can enter, named `prefix` plus six
// random characters, inside `parent`; returns its path. Throws
// std::runtime_error naming the folder and the reason.
std::string makePrivateFolder(const std::string& parent, const std::string& prefix);

// Runs `program` with `arguments` (argv[1] on), waits for it and returns its
// exit status, 128 + the signal number when a signal ended it. While it runs
// this process ignores the terminal's interrupt and quit keys and passes
// termination and hang-up requests on to the child, so the child decides how
// to end and the caller can still clean up. Throws
// std::runtime_error when the program cannot be started; std::system_error,
// with the reason's code, when the system refuses to run it.
int runProgram(const std::string& program, const std::vector<std::string>& arguments);

// Caps this process's address space for its lifetime, so a file whose header
// promises billions of records makes its reader fail to allocate instead of
// taking the machine's memory. Never raises the existing limit; does nothing
// in a build with AddressSanitizer, which reserves vast address space.
class MemoryCap {
public:
    explicit MemoryCap(unsigned long long bytes);
    ~MemoryCap();
    MemoryCap(const MemoryCap&) = delete;
    MemoryCap& operator=(const MemoryCap&) = delete;

private:
    unsigned long long previous_ = 0;
    bool applied_ = false;
};

// The machine's physical memory in bytes.
unsigned long long physicalMemory();

// Makes every large block go back to the system when it is freed. The C
// library otherwise raises its threshold for that after large frees and
// keeps later blocks in a heap it cannot shrink, so a program that frees big
// arrays between its steps would hold their memory to the end.
void returnLargeBlocksWhenFreed();

// True when stderr is a terminal (a progress bar is wanted).
bool stderrIsTerminal();

}  // namespace platform
