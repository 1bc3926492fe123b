// Confined children on Linux (the cases every platform shares are in
// confinedChildSharedTest.cpp): a job may start threads; a job that breaks
// out of its sandbox (opens, starts a program or a process, maps code or
// makes memory executable, opens or connects a socket, writes to a
// descriptor other than its link, signals another process) or crashes is
// ended and reported as such; the parent hands over files in the job's
// folder only. Catches: a filter that lets a
// forbidden call through or kills a worker thread, a crash reported as
// success, a file outside the folder (or through a link out of it) or a FIFO
// handed over.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "tests/platform/confinedChildCases.h"
#include "tests/support/tempFolder.h"

namespace {

using platform::ChildEnding;
using namespace confinedChildCases;

// The child's end of the link, where the parent puts it.
constexpr int kLinkDescriptor = 3;

// Jobs take strings only; argument 0 is what to try, argument 1 a file it
// must not make.
void tryForbidden(const std::vector<std::string>& arguments, platform::ParentLink& parent)
{
    const std::string& what = arguments.at(0);
    if (what == "open")
        ::open("/etc/hostname", O_RDONLY);
    else if (what == "openat")
        ::openat(AT_FDCWD, "/etc/hostname", O_RDONLY);
    else if (what == "create")
        ::creat(arguments.at(1).c_str(), 0600);
    else if (what == "execve") {
        char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
        ::execv("/bin/true", argv);
    } else if (what == "fork") {
        ::fork();
    } else if (what == "clone sharing memory") {
        // A new process on this stack, as vfork makes one; it would only exit.
        if (::syscall(SYS_clone, CLONE_VM | CLONE_VFORK | SIGCHLD, nullptr, nullptr, nullptr, 0) == 0)
            ::_exit(5);
    } else if (what == "clone3") {
        // Answered "not implemented", so the C library falls back to clone.
        if (::syscall(SYS_clone3, nullptr, size_t(0)) != -1 || errno != ENOSYS)
            ::_exit(4);
    } else if (what == "thread") {
        // A worker thread, as our readers start on every core.
        std::atomic<int> worked{0};
        std::thread worker([&worked] { worked = 1; });
        worker.join();
        if (worked != 1)
            ::_exit(4);
    } else if (what == "executable memory")
        ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    else if (what == "make memory executable") {
        void* page = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED)
            ::_exit(4);
        ::mprotect(page, 4096, PROT_READ | PROT_EXEC);
    } else if (what == "socket")
        ::socket(AF_INET, SOCK_STREAM, 0);
    else if (what == "connect") {
        // The link, the one socket it holds, to another address: unfiltered,
        // the call only fails (it is connected).
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, "\0sngview-test", 14);
        ::connect(kLinkDescriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    } else if (what == "write descriptor 0")
        ::write(0, "x", 1);  // the null device, open for reading and writing
    else if (what == "writev descriptor 0") {
        iovec part{const_cast<char*>("x"), 1};
        ::writev(0, &part, 1);
    } else if (what == "signal the parent")
        ::kill(::getppid(), SIGTERM);
    else if (what == "ignore the CPU limit")
        ::signal(SIGXCPU, SIG_IGN);
    else if (what == "segfault")
        std::raise(SIGSEGV);
    else if (what == "abort")
        std::abort();
    else if (what == "exit")
        ::_exit(3);
    const char done = 'x';
    parent.send(&done, 1);
}

const platform::ChildJob kTryForbidden{"confined-test", tryForbidden};

const EndingCase kAttempts[] = {
    {"Nothing", "nothing", ChildEnding::handedBack, ""},
    {"Open", "open", ChildEnding::forbiddenCall, "SIGSYS"},
    {"OpenAt", "openat", ChildEnding::forbiddenCall, "SIGSYS"},
    {"CreateFile", "create", ChildEnding::forbiddenCall, "SIGSYS"},
    {"Execve", "execve", ChildEnding::forbiddenCall, "SIGSYS"},
    {"Fork", "fork", ChildEnding::forbiddenCall, "SIGSYS"},
    {"CloneSharingMemory", "clone sharing memory", ChildEnding::forbiddenCall, "SIGSYS"},
    {"Clone3IsNotImplemented", "clone3", ChildEnding::handedBack, ""},
    {"Thread", "thread", ChildEnding::handedBack, ""},
    {"ExecutableMemory", "executable memory", ChildEnding::forbiddenCall, "SIGSYS"},
    {"MakeMemoryExecutable", "make memory executable", ChildEnding::forbiddenCall, "SIGSYS"},
    {"Socket", "socket", ChildEnding::forbiddenCall, "SIGSYS"},
    {"Connect", "connect", ChildEnding::forbiddenCall, "SIGSYS"},
    {"WriteAnotherDescriptor", "write descriptor 0", ChildEnding::forbiddenCall, "SIGSYS"},
    {"WritevAnotherDescriptor", "writev descriptor 0", ChildEnding::forbiddenCall, "SIGSYS"},
    {"SignalTheParent", "signal the parent", ChildEnding::forbiddenCall, "SIGSYS"},
    {"IgnoreTheCpuLimit", "ignore the CPU limit", ChildEnding::forbiddenCall, "SIGSYS"},
    {"Segfault", "segfault", ChildEnding::crashed, "SIGSEGV"},
    {"Abort", "abort", ChildEnding::crashed, "SIGABRT"},
    {"ExitEarly", "exit", ChildEnding::gaveUp, "status 3"},
};

class ForbiddenAttempt : public ::testing::TestWithParam<EndingCase> {};

TEST_P(ForbiddenAttempt, EndsTheChildAndIsReported)
{
#if defined(__SANITIZE_ADDRESS__)
    if (std::string(GetParam().what) == "write descriptor 0")
        GTEST_SKIP() << "a sanitizer build lets write reach every descriptor";
#endif
    // A folder of the case's own: ctest runs the rows side by side.
    const TempFolder folder;
    const std::string trace = folder / "was-here";
    expectTheRowsEnding(kTryForbidden, GetParam(), {trace});
    EXPECT_FALSE(std::filesystem::exists(trace)) << "the child created a file";
}

INSTANTIATE_TEST_SUITE_P(Calls, ForbiddenAttempt, ::testing::ValuesIn(kAttempts), caseName);

TEST(ConfinedChild, TheParentHandsOverFilesInTheFolderOnly)
{
    TempFolder outside;
    const std::string folder = makeModelsFolder(outside.path());
    std::filesystem::create_symlink(outside / "secret.txt", folder + "/link-out.mtl");
    ::mkfifo((folder + "/fifo.mtl").c_str(), 0600);

    expectTheFolderRules(folder, outside.path());
    EXPECT_EQ(readInChild(folder + "/link-out.mtl", folder), "refused");
    EXPECT_EQ(readInChild(folder + "/fifo.mtl", folder), "refused") << "a FIFO would block the child";
    EXPECT_EQ(readInChild("/etc/hostname", folder), "refused");
    // The file the user named is handed over wherever its link leads, by
    // that name only; and never when it is a FIFO.
    EXPECT_EQ(readInChild(folder + "/link-out.mtl", folder, folder + "/link-out.mtl"), "secret\n");
    EXPECT_EQ(readInChild(outside / "secret.txt", folder, folder + "/link-out.mtl"), "refused");
    EXPECT_EQ(readInChild(folder + "/fifo.mtl", folder, folder + "/fifo.mtl"), "refused");
}

// Tells its process id, then waits for the parent to end it.
void reportAndWait(const std::vector<std::string>&, platform::ParentLink& parent)
{
    const int32_t self = ::getpid();
    parent.send(&self, sizeof(self));
    char byte;
    while (::read(3, &byte, 1) > 0) {
    }
}

const platform::ChildJob kReportAndWait{"confined-report", reportAndWait};

// Descriptors 3 and 4 moved out of the way while it lives, as in sngtool,
// whose link to its child then takes those numbers (a test runner may have
// left others open there).
class LowDescriptorsFree {
public:
    LowDescriptorsFree()
    {
        for (const int descriptor : {3, 4})
            moved_.push_back({descriptor, ::fcntl(descriptor, F_DUPFD_CLOEXEC, 100)});
        for (const auto& [descriptor, copy] : moved_)
            if (copy >= 0)
                ::close(descriptor);
    }
    ~LowDescriptorsFree()
    {
        for (const auto& [descriptor, copy] : moved_) {
            if (copy >= 0) {
                ::dup2(copy, descriptor);
                ::close(copy);
            }
        }
    }

private:
    std::vector<std::pair<int, int>> moved_;
};

// What a library prints goes nowhere: on the link it would read as frames.
// A sanitizer build keeps its reports on stderr.
TEST(ConfinedChild, ItsStandardDescriptorsAreTheNullDevice)
{
    const LowDescriptorsFree asInSngtool;
    std::vector<std::string> targets;
    platform::runConfined(
        kReportAndWait, {}, {},
        [&](platform::ChildLink& child) {
            int32_t id = 0;
            child.receive(&id, sizeof(id));
            for (const int descriptor : {0, 1, 2}) {
                std::error_code error;
                const std::string fd = "/proc/" + std::to_string(id) + "/fd/" + std::to_string(descriptor);
                targets.push_back(std::filesystem::read_symlink(fd, error).string());
            }
        },
        nullptr);
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0], "/dev/null");
    EXPECT_EQ(targets[1], "/dev/null");
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(targets[2], "/dev/null");
#endif
}

TEST(ConfinedChild, TheAddressSpaceCapMakesAllocationsFail)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves the address space the cap would limit";
#endif
    expectTheCapToMakeAllocationsFail();
}

}  // namespace
