// Confined children on Linux: a fork with CPU-time, address-space and
// real-time limits, under a seccomp filter, linked to its parent by one Unix
// socket. The child asks the parent to open files (the parent decides, and
// passes the descriptor), reports progress and hands back bytes, each as a
// frame; the parent reads the bytes straight into the receiver's memory.
#include "platform/process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/openat2.h>
#include <malloc.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/linux/sandboxFilter.h"
#include "platform/linux/sanitizerBuild.h"
#include "platform/shared/childBudget.h"
#include "platform/shared/childFrames.h"

namespace platform {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct OpenReply {
    int32_t error;  // 0, or why the parent refused
    uint32_t reserved;
    uint64_t length;  // the file's length
};

// The child's end of the link, at a fixed number so the filter can name it.
constexpr int kLinkDescriptor = 3;
// Exit statuses of a child that could not do its job.
constexpr int kStatusJobThrew = 70;
constexpr int kStatusNoSandbox = 71;
constexpr int kStatusLinkLost = 72;

// ---- The child's side ----

[[noreturn]] void linkLost()
{
    ::_exit(kStatusLinkLost);
}

void writeAll(int descriptor, const void* bytes, size_t count)
{
    const char* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = ::write(descriptor, next, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            linkLost();
        next += written;
        count -= size_t(written);
    }
}

void sendFrame(FrameKind kind, const void* payload, size_t length)
{
    const FrameHeader header{kind, 0, length};
    iovec parts[2] = {{const_cast<FrameHeader*>(&header), sizeof(header)}, {const_cast<void*>(payload), length}};
    ssize_t written;
    do
        written = ::writev(kLinkDescriptor, parts, 2);
    while (written < 0 && errno == EINTR);
    if (written < ssize_t(sizeof(header)))
        linkLost();  // a short header write never happens on a socket this size
    const size_t sent = size_t(written) - sizeof(header);
    writeAll(kLinkDescriptor, static_cast<const char*>(payload) + sent, length - sent);
}

class FileFromParent : public HandedFile {
public:
    FileFromParent(int descriptor, uint64_t length) : HandedFile(length), descriptor_(descriptor) {}
    ~FileFromParent() override { ::close(descriptor_); }

private:
    bool readsSideBySide() const override { return true; }  // pread moves no shared position
    size_t readAt(uint64_t offset, void* destination, size_t bytes) override
    {
        size_t total = 0;
        while (total < bytes) {
            const ssize_t got =
                ::pread(descriptor_, static_cast<char*>(destination) + total, bytes - total, off_t(offset + total));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                failedReading(std::strerror(errno));
            if (got <= 0)
                break;
            total += size_t(got);
        }
        return total;
    }

    int descriptor_;
};

class LinkToParent : public ParentLink {
public:
    std::unique_ptr<HandedFile> open(const std::string& path) override
    {
        sendFrame(FrameKind::open, path.data(), path.size());
        OpenReply reply{};
        iovec part{&reply, sizeof(reply)};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof(control);
        ssize_t got;
        do
            got = ::recvmsg(kLinkDescriptor, &message, MSG_CMSG_CLOEXEC);
        while (got < 0 && errno == EINTR);
        if (got != sizeof(reply))
            linkLost();
        int descriptor = -1;
        for (cmsghdr* item = CMSG_FIRSTHDR(&message); item != nullptr; item = CMSG_NXTHDR(&message, item)) {
            if (item->cmsg_level == SOL_SOCKET && item->cmsg_type == SCM_RIGHTS)
                std::memcpy(&descriptor, CMSG_DATA(item), sizeof(int));
        }
        if (reply.error != 0 || descriptor < 0) {
            if (descriptor >= 0)
                ::close(descriptor);
            return nullptr;
        }
        return std::make_unique<FileFromParent>(descriptor, reply.length);
    }
    void send(const void* bytes, size_t count) override { sendFrame(FrameKind::data, bytes, count); }
    void progress(double fraction) override { sendFrame(FrameKind::progress, &fraction, sizeof(fraction)); }
};

void resetSignals()
{
    // Handlers a sanitizer or fuzzer installed would write reports and files
    // the sandbox forbids; a fault should simply end the child. The system
    // call itself, as the kernel takes it: a sanitizer's wrapper of
    // sigaction keeps its own fault handler.
    struct {
        void (*handler)(int);
        unsigned long flags;
        void (*restorer)();
        uint64_t mask;
    } defaultAction{SIG_DFL, 0, nullptr, 0};
    for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGXCPU, SIGSYS, SIGPIPE, SIGXFSZ, SIGTERM,
                             SIGHUP, SIGINT, SIGQUIT, SIGALRM})
        ::syscall(SYS_rt_sigaction, signal, &defaultAction, nullptr, sizeof(defaultAction.mask));
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

void setLimit(int resource, rlim_t soft, rlim_t hard)
{
    rlimit limit{};
    ::getrlimit(resource, &limit);
    // An inherited limit is never raised.
    limit.rlim_cur = std::min(soft, limit.rlim_max);
    limit.rlim_max = std::min(hard, limit.rlim_max);
    ::setrlimit(resource, &limit);
}

[[noreturn]] void runChild(const ChildJob& job, const std::vector<std::string>& arguments, const ChildLimits& limits,
                           int link, pid_t parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(kStatusLinkLost);
    ::prctl(PR_SET_NAME, job.name);
    resetSignals();

    setLimit(RLIMIT_CORE, 0, 0);
    setLimit(RLIMIT_FSIZE, 0, 0);
    // The parent raises the soft limit as it hands over files; the child
    // cannot, nor ignore the signal, under its filter.
    setLimit(RLIMIT_CPU, rlim_t(wholeCpuSeconds(limits.cpuSeconds)), RLIM_INFINITY);
#if !defined(SNGVIEW_ADDRESS_SANITIZER)
    if (limits.addressSpace > 0)
        setLimit(RLIMIT_AS, limits.addressSpace, RLIM_INFINITY);
#endif

    // Only the link and the standard descriptors stay, those on the null
    // device: what a library prints must not reach the link as frames. A
    // sanitizer build keeps its reports on stderr. The link takes its number
    // first, as the null device opened before it could get that very number
    // (the parent's end of the link, just closed, often had it).
    if (link != kLinkDescriptor) {
        ::dup2(link, kLinkDescriptor);
        ::close(link);
    }
    const int nullDevice = ::open("/dev/null", O_RDWR);
    ::dup2(nullDevice, STDIN_FILENO);
    ::dup2(nullDevice, STDOUT_FILENO);
#if !defined(SNGVIEW_ADDRESS_SANITIZER)
    ::dup2(nullDevice, STDERR_FILENO);
#endif
    if (::close_range(kLinkDescriptor + 1, ~0u, 0) != 0) {
        // A kernel before 5.9, or a container's filter that refuses the call.
        const long last = std::min(::sysconf(_SC_OPEN_MAX), 65536L);
        for (int descriptor = kLinkDescriptor + 1; descriptor < last; ++descriptor)
            ::close(descriptor);
    }

    // The child's threads share one heap. A heap of a thread's own reserves
    // 64 MB of address space (twice that while it is made), which would
    // count against the child's cap once for every thread; the jobs' threads
    // fill arrays made before them and take next to nothing from the heap.
    // Fixed here also because the C library would otherwise size its count
    // of heaps from a file the sandbox will not open.
    ::mallopt(M_ARENA_MAX, 1);

    std::string reason;
    if (!enterSandbox(kLinkDescriptor, reason)) {
        sendFrame(FrameKind::refusal, reason.data(), reason.size());
        ::_exit(kStatusNoSandbox);
    }
    LinkToParent toParent;
    try {
        job.run(arguments, toParent);
    } catch (...) {
        ::_exit(kStatusJobThrew);
    }
    ::_exit(0);
}

// ---- The parent's side ----

struct ChildVanished {};   // the link closed before the receiver had all
struct ChildOverdue {};    // the real-time bound passed

// Opens `path` for the child if it lies in `folder` or below: relative to
// the folder, with the kernel refusing any step (a link, "..") that leads
// out of it. Returns the descriptor or -errno.
int openBeneath(int folder, const fs::path& folderPath, const std::string& path, struct stat& status)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error).lexically_normal();
    const fs::path inside = absolute.lexically_relative(folderPath);
    if (error || inside.empty() || *inside.begin() == "..")
        return -EACCES;
    open_how how{};
    how.flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    int descriptor = int(::syscall(SYS_openat2, folder, inside.c_str(), &how, sizeof(how)));
    if (descriptor < 0 && (errno == ENOSYS || errno == EPERM)) {
        // Kernels before 5.6, or a container's filter that refuses the call:
        // resolve the links first, then check again.
        const fs::path real = fs::weakly_canonical(absolute, error);
        const fs::path realInside = real.lexically_relative(fs::canonical(folderPath, error));
        if (error || realInside.empty() || *realInside.begin() == "..")
            return -EACCES;
        descriptor = ::open(real.c_str(), int(how.flags));
    }
    if (descriptor < 0)
        return -errno;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return -ENODEV;  // a FIFO or device could block or never end
    }
    return descriptor;
}

// Opens the one file the user named, wherever it leads. Returns the
// descriptor or -errno.
int openNamed(const std::string& path, struct stat& status)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return -errno;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return -ENODEV;
    }
    return descriptor;
}

class LinkFromChild : public ChildLink {
public:
    LinkFromChild(int link, pid_t child, const ChildLimits& limits, const std::function<void(double)>& progress)
        : link_(link), child_(child), limits_(limits), frames_(*this, progress), budget_(limits)
    {
        std::error_code error;
        folderPath_ = fs::absolute(limits.folder.empty() ? "." : limits.folder, error).lexically_normal();
        folder_ = ::open(folderPath_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        applyCpuBudget();
    }
    ~LinkFromChild() { ::close(folder_); }
    LinkFromChild(const LinkFromChild&) = delete;
    LinkFromChild& operator=(const LinkFromChild&) = delete;

    void receive(void* destination, size_t count) override { frames_.receive(destination, count); }

    double cpuSeconds() const { return double(budget_.cpuSeconds()); }
    double wallSeconds() const { return budget_.wallSeconds(); }
    Clock::time_point deadline() const { return budget_.deadline(); }

private:
    // The child's CPU-time limit, raised as files are handed over.
    void applyCpuBudget()
    {
        const rlimit limit{rlim_t(budget_.cpuSeconds()), RLIM_INFINITY};
        rlimit inherited{};
        if (::prlimit(child_, RLIMIT_CPU, nullptr, &inherited) == 0) {
            rlimit wanted = limit;
            wanted.rlim_cur = std::min(limit.rlim_cur, inherited.rlim_max);
            wanted.rlim_max = inherited.rlim_max;
            ::prlimit(child_, RLIMIT_CPU, &wanted, nullptr);
        }
    }

    void awaitReadable()
    {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline() - Clock::now());
            if (left.count() <= 0)
                throw ChildOverdue{};
            pollfd wait{link_, POLLIN, 0};
            const int ready = ::poll(&wait, 1, int(std::min<long long>(left.count() + 1, 1000000)));
            if (ready > 0)
                return;
            if (ready < 0 && errno != EINTR)
                throw ChildVanished{};
        }
    }

    void readExactly(void* destination, size_t count)
    {
        char* next = static_cast<char*>(destination);
        while (count > 0) {
            awaitReadable();
            const ssize_t got = ::read(link_, next, count);
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (got <= 0)
                throw ChildVanished{};
            next += got;
            count -= size_t(got);
        }
    }

    friend class FrameReader<LinkFromChild>;

    // Waiting for the link watches the real-time bound; the kernel keeps the
    // others.
    void watch() const {}

    [[noreturn]] void refused(uint64_t length)
    {
        std::string reason(std::min<uint64_t>(length, kLongestPath), '\0');
        readExactly(reason.data(), reason.size());
        throw std::runtime_error(std::string("cannot confine ") + "the child process: " + reason);
    }

    void serveOpen(const std::string& path)
    {
        OpenReply reply{};
        struct stat status{};
        const int descriptor = path.find('\0') != std::string::npos ? -EACCES
                               : path == limits_.namedFile       ? openNamed(path, status)
                               : limits_.mayOpen && !limits_.mayOpen(path) ? -EACCES
                               : folder_ >= 0                    ? openBeneath(folder_, folderPath_, path, status)
                                                                 : -EACCES;
        reply.error = descriptor < 0 ? -descriptor : 0;
        reply.length = descriptor < 0 ? 0 : uint64_t(status.st_size);
        iovec part{&reply, sizeof(reply)};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        if (descriptor >= 0) {
            message.msg_control = control;
            message.msg_controllen = sizeof(control);
            cmsghdr* item = CMSG_FIRSTHDR(&message);
            item->cmsg_level = SOL_SOCKET;
            item->cmsg_type = SCM_RIGHTS;
            item->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(item), &descriptor, sizeof(int));
        }
        const ssize_t sent = ::sendmsg(link_, &message, MSG_NOSIGNAL);
        if (descriptor >= 0)
            ::close(descriptor);
        if (sent != sizeof(reply))
            throw ChildVanished{};
        if (descriptor >= 0 && budget_.countHanded({status.st_dev, status.st_ino}, reply.length))
            applyCpuBudget();
    }

    int link_;
    pid_t child_;
    const ChildLimits& limits_;
    FrameReader<LinkFromChild> frames_;
    ChildBudget budget_;
    fs::path folderPath_;
    int folder_ = -1;
};

// Children ended but not yet reaped: their memory is given back while this
// process goes on.
std::vector<pid_t> unreaped;

void reapEnded()
{
    unreaped.erase(std::remove_if(unreaped.begin(), unreaped.end(),
                                  [](pid_t id) {
                                      int status;
                                      return ::waitpid(id, &status, WNOHANG) != 0;
                                  }),
                   unreaped.end());
}

// The child process: ended and reaped, whatever happens.
class Child {
public:
    explicit Child(pid_t id) : id_(id), handle_(int(::syscall(SYS_pidfd_open, id, 0))) {}
    ~Child()
    {
        if (!reaped_) {
            ::kill(id_, SIGKILL);
            awaitEnd(Clock::time_point::max());
        }
        if (handle_ >= 0)
            ::close(handle_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void kill() { ::kill(id_, SIGKILL); }

    // Ends the child without waiting: taking down a large address space
    // takes the kernel a while, and this process has work to do meanwhile.
    void abandon()
    {
        ::kill(id_, SIGKILL);
        int status;
        if (::waitpid(id_, &status, WNOHANG) == 0)
            unreaped.push_back(id_);
        reaped_ = true;
    }

    // Waits until the child ends or `deadline` passes; true when it ended.
    bool awaitEnd(Clock::time_point deadline)
    {
        for (;;) {
            const pid_t ended = ::waitpid(id_, &status_, WNOHANG);
            if (ended == id_ || (ended < 0 && errno != EINTR)) {
                reaped_ = true;
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            // With a process descriptor the wait is woken by the end itself.
            pollfd wait{handle_, POLLIN, 0};
            const int slice = handle_ >= 0 ? int(std::min<long long>(left.count() + 1, 1000000)) : 2;
            if (handle_ >= 0)
                ::poll(&wait, 1, slice);
            else
                ::usleep(useconds_t(slice) * 1000);
        }
    }

    int status() const { return status_; }

private:
    pid_t id_;
    int handle_;
    int status_ = 0;
    bool reaped_ = false;
};

std::string signalName(int signal)
{
    const char* abbreviation = ::sigabbrev_np(signal);
    return abbreviation != nullptr ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
}

}  // namespace

unsigned long long addressSpaceLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    return limit.rlim_cur;
}

ChildOutcome runConfined(const ChildJob& job, const std::vector<std::string>& arguments, const ChildLimits& limits,
                         const std::function<void(ChildLink&)>& receive,
                         const std::function<void(double)>& progress)
{
    reapEnded();
    int link[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, link) != 0)
        throw std::runtime_error(std::string("cannot link to a child process: ") + std::strerror(errno));
    // Room for a few MB on their way, so the child goes on making the next
    // piece while the parent takes the last (the system may give less).
    const int room = 4 << 20;
    ::setsockopt(link[1], SOL_SOCKET, SO_SNDBUF, &room, sizeof(room));
    const pid_t parent = ::getpid();
    const pid_t id = ::fork();
    if (id == 0) {
        ::close(link[0]);
        runChild(job, arguments, limits, link[1], parent);
    }
    const int forkError = errno;
    ::close(link[1]);
    if (id < 0) {
        ::close(link[0]);
        throw std::runtime_error(std::string("cannot start a child process: ") + std::strerror(forkError));
    }

    struct LinkCloser {
        int descriptor;
        ~LinkCloser() { ::close(descriptor); }
    } closer{link[0]};
    Child child(id);
    LinkFromChild fromChild(link[0], id, limits, progress);

    ChildOutcome outcome;
    bool overdue = false;
    try {
        receive(fromChild);
        // All is in; nothing the child does now can matter.
        child.abandon();
        return outcome;
    } catch (const ChildVanished&) {
        overdue = !child.awaitEnd(fromChild.deadline());
    } catch (const ChildOverdue&) {
        overdue = true;
    } catch (const ChildMisbehaved&) {
        child.kill();
        child.awaitEnd(Clock::time_point::max());
        return {ChildEnding::gaveUp, "a damaged hand-back", 0};
    }
    if (overdue) {
        child.kill();
        child.awaitEnd(Clock::time_point::max());
        return {ChildEnding::outOfTime, "", fromChild.wallSeconds()};
    }

    const int status = child.status();
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (signal == SIGXCPU)
            return {ChildEnding::outOfTime, "", fromChild.cpuSeconds()};
        if (signal == SIGSYS)
            return {ChildEnding::forbiddenCall, signalName(signal), 0};
        return {ChildEnding::crashed, signalName(signal), 0};
    }
    return {ChildEnding::gaveUp, "status " + std::to_string(WEXITSTATUS(status)), 0};
}

int runConfinedChild(const std::vector<std::string>&, const std::vector<ChildJob>&)
{
    return -1;  // a child here is a fork: it never starts through main
}

}  // namespace platform
