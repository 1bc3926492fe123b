// Process services for sngtool on POSIX.
#include "platform/process.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <memory>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>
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

unsigned usableProcessors()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // A set of more than 1024 processors does not fit: then the online ones.
    if (::sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return unsigned(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
    return unsigned(std::max(1, CPU_COUNT(&allowed)));
}

}  // namespace platform
