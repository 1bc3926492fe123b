// Process services for sngtool on POSIX.
#include "platform/process.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

std::vector<std::string> toolArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

std::string executableFileName(const std::string& name)
{
    return name;
}

std::string makePrivateFolder(const std::string& parent, const std::string& prefix)
{
    std::string pattern = parent + "/" + prefix + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a private folder in " + parent + ": " + std::strerror(errno));
    return pattern;
}

namespace {

// Termination and hang-up requests, the terminal's interrupt and quit keys.
sigset_t interruptions()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
        sigaddset(&set, signal);
    return set;
}

}  // namespace

struct HeldInterruptions::Saved {
    sigset_t mask;
};

HeldInterruptions::HeldInterruptions() : saved_(std::make_unique<Saved>())
{
    const sigset_t held = interruptions();
    ::sigprocmask(SIG_BLOCK, &held, &saved_->mask);
}

HeldInterruptions::~HeldInterruptions()
{
    ::sigprocmask(SIG_SETMASK, &saved_->mask, nullptr);
}

int HeldInterruptions::takeArrived()
{
    const sigset_t held = interruptions();
    const timespec now = {0, 0};
    int taken = 0;
    for (int signal; (signal = ::sigtimedwait(&held, nullptr, &now)) > 0;)
        if (taken == 0)
            taken = signal;
    return taken == 0 ? 0 : 128 + taken;
}

namespace {

// The child a termination or hang-up request is passed on to. A signal
// handler can reach nothing else, so this one value lives outside any object.
volatile sig_atomic_t forwardingTo = 0;

void forwardSignal(int signal)
{
    if (forwardingTo > 0)
        ::kill(forwardingTo, signal);
}

}  // namespace

int runProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The child reports a failed exec through this pipe (closed on exec).
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("cannot start ") + program + ": " + std::strerror(errno));

    // The terminal's keys reach the child by themselves; a termination or
    // hang-up request is passed on. Either way this process lives on to see
    // the child end and to clean up after it.
    struct sigaction ignore = {}, forward = {}, oldInterrupt = {}, oldQuit = {}, oldTerminate = {}, oldHangUp = {};
    ignore.sa_handler = SIG_IGN;
    forward.sa_handler = forwardSignal;
    ::sigaction(SIGINT, &ignore, &oldInterrupt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);
    // Held back until the child's id is known, so none arrives unforwarded.
    sigset_t requests, oldMask;
    sigemptyset(&requests);
    sigaddset(&requests, SIGTERM);
    sigaddset(&requests, SIGHUP);
    ::sigprocmask(SIG_BLOCK, &requests, &oldMask);
    ::sigaction(SIGTERM, &forward, &oldTerminate);
    ::sigaction(SIGHUP, &forward, &oldHangUp);

    // This process may wait on the program for as long as the user likes:
    // the heap it holds free goes back to the system first.
    malloc_trim(0);

    // Neither the child nor this process's wait may hold any back, whether
    // held here or by a caller's HeldInterruptions.
    const sigset_t held = interruptions();
    const pid_t child = ::fork();
    if (child == 0) {
        ::sigaction(SIGINT, &oldInterrupt, nullptr);
        ::sigaction(SIGQUIT, &oldQuit, nullptr);
        ::sigaction(SIGTERM, &oldTerminate, nullptr);
        ::sigaction(SIGHUP, &oldHangUp, nullptr);
        ::sigprocmask(SIG_SETMASK, &oldMask, nullptr);
        ::sigprocmask(SIG_UNBLOCK, &held, nullptr);
        ::close(report[0]);
        ::execv(program.c_str(), argv.data());
        const int execErrno = errno;
        ssize_t ignored = ::write(report[1], &execErrno, sizeof(execErrno));
        (void)ignored;
        ::_exit(127);
    }
    const int forkErrno = errno;
    if (child > 0)
        forwardingTo = child;
    ::sigprocmask(SIG_UNBLOCK, &held, nullptr);
    ::close(report[1]);
    int execErrno = 0;
    const bool execFailed = child > 0 && ::read(report[0], &execErrno, sizeof(execErrno)) == sizeof(execErrno);
    ::close(report[0]);

    int status = 0;
    if (child > 0) {
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    ::sigprocmask(SIG_SETMASK, &oldMask, nullptr);
    ::sigaction(SIGINT, &oldInterrupt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    ::sigaction(SIGTERM, &oldTerminate, nullptr);
    ::sigaction(SIGHUP, &oldHangUp, nullptr);
    forwardingTo = 0;

    if (child < 0)
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(forkErrno));
    if (execFailed)
        throw std::system_error(execErrno, std::generic_category(), "cannot run " + program);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

unsigned long long physicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<unsigned long long>(pages) * pageSize : 0;
}

bool stderrIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

bool showInBoxIfConsoleCloses(const std::string&, const std::string&, bool)
{
    // No console is made for a program here: one started in a terminal
    // leaves it open.
    return false;
}

void returnLargeBlocksWhenFreed()
{
    // A fixed threshold turns glibc's moving one off.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

namespace {

constexpr int kDefaultMmapMax = 65536;  // glibc's own M_MMAP_MAX
constexpr size_t kHugePage = size_t(2) << 20;
// Threads that touch a readied heap: memory new to a virtual machine's host
// is faulted in there a processor at a time, so several take a fraction of
// the time one does (46 MB: 42 to 74 ms on one, 2 to 6 ms on four or eight).
constexpr unsigned kMostTouchingThreads = 8;

// Writes one byte a page of [start, end), `page` apart, on several threads
// taking the huge pages it spans in turn.
void touchPages(uintptr_t start, uintptr_t end, size_t page)
{
    const uintptr_t base = start / kHugePage * kHugePage;
    const size_t hugePages = (end - base + kHugePage - 1) / kHugePage;
    const auto touch = [=](size_t first, size_t step) {
        for (size_t h = first; h < hugePages; h += step) {
            const uintptr_t from = std::max(start, base + h * kHugePage);
            const uintptr_t to = std::min(end, base + (h + 1) * kHugePage);
            for (uintptr_t at = from; at < to; at += page)
                *reinterpret_cast<volatile char*>(at) = 0;
        }
    };
    const size_t threads =
        std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()), kMostTouchingThreads, hugePages});
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < threads; ++i) {
        try {
            helpers.emplace_back(touch, i, threads);
        } catch (const std::system_error&) {
            touch(i, threads);  // this thread does that share too
        }
    }
    touch(0, threads);
    for (std::thread& helper : helpers)
        helper.join();
}

}  // namespace

void readyHeap(size_t bytes)
{
    if (bytes == 0 || bytes > size_t(INT_MAX))
        return;
    // The heap keeps this much at its top when it shrinks, so the block
    // below, once freed, stays for the blocks that follow; and the block is
    // taken from the heap, not mapped on its own.
    mallopt(M_TOP_PAD, int(bytes));
    mallopt(M_MMAP_MAX, 0);
    char* block = static_cast<char*>(std::malloc(bytes));
    mallopt(M_MMAP_MAX, kDefaultMmapMax);
    if (block == nullptr)
        return;
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + page - 1) / page * page;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) / page * page;
    if (end > start) {
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
        touchPages(start, end, page);
    }
    std::free(block);
}

}  // namespace platform
