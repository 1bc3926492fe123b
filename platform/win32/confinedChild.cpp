// Confined children on Windows, the parent's side: this program started
// again with the job's name in a hidden argument (childJob.cpp is the other
// side), with a restricted token at low integrity on a desktop of its own
// (childSecurity.cpp), suspended until it is inside a job object that limits
// its memory, CPU time and processes, dies with this process and leaves no
// error dialog.
// It inherits only its end of one duplex pipe, a handle to wait on this
// process and the null device for its standard handles. The child asks for
// files (this side decides, and duplicates the handle into it), reports
// progress and hands back bytes, each as a frame.
// This side also watches the child's CPU time, the programs it starts and
// the real-time bound itself, so those limits hold where the job object's
// are not enforced (Wine 8 enforces none of them).
#include "platform/process.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <utility>

#include "platform/shared/childBudget.h"
#include "platform/win32/childLink.h"
#include "platform/win32/childSecurity.h"
#include "platform/win32/commandLine.h"
#include "platform/win32/ownedHandle.h"
#include "platform/win32/wideText.h"

namespace platform {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How often the parent looks at the child's CPU time and programs while it
// waits for the link.
constexpr DWORD kWatchMilliseconds = 20;
// How often it reads the times of each of the child's threads.
constexpr int kThreadReadingMilliseconds = 200;
constexpr DWORD kPipeBuffer = 1 << 20;
// The exit status of a child ended by this side.
constexpr UINT kStatusEnded = 0xDEAD;

// What the system ends a faulting or limited process with.
constexpr DWORD kAccessViolation = 0xC0000005;
constexpr DWORD kStackBufferOverrun = 0xC0000409;
constexpr DWORD kHeapCorruption = 0xC0000374;
constexpr DWORD kStackOverflow = 0xC00000FD;
constexpr DWORD kNoMemory = 0xC0000017;
constexpr DWORD kCommitmentLimit = 0xC000012D;
constexpr DWORD kAbortStatus = 3;  // the C runtime's abort()

struct ChildVanished {};    // the link closed before the receiver had all
struct ChildStopped {       // a limit this side watches was passed
    ChildOutcome outcome;
};

std::wstring modulePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            throw std::runtime_error("cannot find this program's file: " + systemMessage(GetLastError()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring randomPipeName()
{
    static const wchar_t kDigits[] = L"0123456789abcdef";
    std::random_device random;
    std::wstring name = L"\\\\.\\pipe\\sngview-child-";
    for (int i = 0; i < 4; ++i)
        for (unsigned bits = unsigned(random()), digit = 0; digit < 8; ++digit, bits >>= 4)
            name += kDigits[bits & 15];
    return name;
}

uint64_t ticks(const FILETIME& time)  // in 100 ns
{
    return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

double seconds(const FILETIME& kernel, const FILETIME& user)
{
    return double(ticks(kernel) + ticks(user)) / 1e7;
}

[[noreturn]] void cannotStart(const std::string& what)
{
    throw std::runtime_error("cannot start a child process: " + what + ": " + systemMessage(GetLastError()));
}

// The child: a process in a job object of its own, ended with its job
// whatever happens.
class Child {
public:
    Child(const ChildJob& job, const std::vector<std::string>& arguments, const ChildLimits& limits)
    {
        job_.reset(CreateJobObjectW(nullptr, nullptr));
        if (job_.get() == nullptr)
            cannotStart("no job object");
        limits_.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE |
                                                   JOB_OBJECT_LIMIT_ACTIVE_PROCESS |
                                                   JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
        limits_.BasicLimitInformation.ActiveProcessLimit = 1;
        if (limits.addressSpace > 0) {
            limits_.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_MEMORY;
            limits_.ProcessMemoryLimit = SIZE_T(limits.addressSpace);
        }
        setCpuBudget(wholeCpuSeconds(limits.cpuSeconds));

        const std::wstring pipeName = randomPipeName();
        link_.reset(CreateNamedPipeW(pipeName.c_str(),
                                     PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                     PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                     kPipeBuffer, kPipeBuffer, 0, nullptr));
        if (link_.get() == nullptr)
            cannotStart("no pipe");
        // The only instance, connected here at once: nothing else can take it.
        SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
        const OwnedHandle childEnd(CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &inherited,
                                               OPEN_EXISTING, 0, nullptr));
        if (childEnd.get() == nullptr)
            cannotStart("no pipe");
        HANDLE self = nullptr;
        if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self,
                             SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, TRUE, 0))
            cannotStart("no handle for it");
        const OwnedHandle parentForChild(self);
        // Its standard handles: the null device, so that what a library
        // prints goes nowhere.
        const OwnedHandle nullDevice(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                 &inherited, OPEN_EXISTING, 0, nullptr));
        if (nullDevice.get() == nullptr)
            cannotStart("no null device");

        const std::wstring program = modulePath();
        std::vector<std::wstring> wideArguments{toWide(kChildFlag), toWide(job.name),
                                                std::to_wstring(uintptr_t(childEnd.get())),
                                                std::to_wstring(uintptr_t(parentForChild.get()))};
        for (const std::string& argument : arguments)
            wideArguments.push_back(toWide(argument));
        std::wstring line = commandLine(program, wideArguments);

        // It inherits these three handles and nothing else, and has no
        // console (a console would bring a console host process into its
        // job). It runs restricted, on a desktop of its own.
        const ChildTokens tokens = makeChildTokens();
        std::wstring desktop = childDesktop();
        HANDLE handed[3] = {childEnd.get(), parentForChild.get(), nullDevice.get()};
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        std::vector<char> attributes(size);
        const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
        if (!InitializeProcThreadAttributeList(list, 1, 0, &size))
            cannotStart("no attribute list");
        const bool listed = UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handed,
                                                      sizeof(handed), nullptr, nullptr);
        STARTUPINFOEXW startup{};
        startup.StartupInfo.cb = sizeof(startup);
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.lpDesktop = desktop.data();
        startup.StartupInfo.hStdInput = nullDevice.get();
        startup.StartupInfo.hStdOutput = nullDevice.get();
        startup.StartupInfo.hStdError = nullDevice.get();
        startup.lpAttributeList = list;
        PROCESS_INFORMATION started{};
        const auto create = [&] {
            return CreateProcessAsUserW(tokens.process.get(), program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                        CREATE_SUSPENDED | DETACHED_PROCESS | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                                        nullptr, &startup.StartupInfo, &started);
        };
        // Wine now and then fails a start with an internal error that the
        // next try does not repeat (one start in a few thousand, under load).
        const bool created = listed && (create() || (GetLastError() == ERROR_INTERNAL_ERROR && create()));
        DeleteProcThreadAttributeList(list);
        if (!created)
            cannotStart("cannot run " + toUtf8(program));
        process_.reset(started.hProcess);
        thread_.reset(started.hThread);
        processId_ = started.dwProcessId;
        HANDLE mainThread = thread_.get();
        if (!SetThreadToken(&mainThread, tokens.startup.get())) {
            TerminateProcess(process_.get(), kStatusEnded);
            cannotStart("cannot give it its start-up token");
        }
        if (!SetInformationJobObject(job_.get(), JobObjectExtendedLimitInformation, &limits_, sizeof(limits_)) ||
            !AssignProcessToJobObject(job_.get(), process_.get())) {
            TerminateProcess(process_.get(), kStatusEnded);
            cannotStart("cannot limit it");
        }
        if (ResumeThread(thread_.get()) == DWORD(-1))
            cannotStart("cannot resume it");
    }
    ~Child() { end(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    HANDLE link() const { return link_.get(); }
    HANDLE process() const { return process_.get(); }

    // Ends the child without waiting: the system takes down its address
    // space while this process goes on.
    void end() { TerminateJobObject(job_.get(), kStatusEnded); }

    // Waits until the child ends or `deadline` passes; true when it ended.
    bool awaitEnd(Clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        return WaitForSingleObject(process_.get(), DWORD(std::clamp<long long>(left.count(), 0, 1 << 30))) == WAIT_OBJECT_0;
    }

    DWORD exitCode() const
    {
        DWORD code = 0;
        GetExitCodeProcess(process_.get(), &code);
        return code;
    }

    // The job object's CPU limit, user time only, where it is enforced.
    void setCpuBudget(uint64_t seconds)
    {
        limits_.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_TIME;
        // In 100 ns.
        limits_.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart = LONGLONG(seconds) * 10'000'000;
        if (process_.get() != nullptr)
            SetInformationJobObject(job_.get(), JobObjectExtendedLimitInformation, &limits_, sizeof(limits_));
    }

    // User and kernel time of all its threads, as Linux counts it against
    // its CPU limit. Wine's process times of another process leave out its
    // threads' work, so the sum of the threads' own counts too, each
    // thread's last reading kept once it has ended; read less often, as a
    // list of the system's threads is no cheap call on Windows, where the
    // process times are whole.
    double cpuSeconds()
    {
        FILETIME created, ended, kernel{}, user{};
        GetProcessTimes(process_.get(), &created, &ended, &kernel, &user);
        if (Clock::now() >= nextThreadReading_) {
            readThreadTimes();
            nextThreadReading_ = Clock::now() + std::chrono::milliseconds(kThreadReadingMilliseconds);
        }
        double threads = 0;
        for (const auto& thread : threadSeconds_)
            threads += thread.second;
        return std::max(seconds(kernel, user), threads);
    }

    // True when a process other than the child ever ran in its job.
    bool startedAProgram() const
    {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
        return QueryInformationJobObject(job_.get(), JobObjectBasicAccountingInformation, &accounting, sizeof(accounting),
                                         nullptr) &&
               accounting.TotalProcesses > 1;
    }

    // `file` duplicated into the child, for reading; 0 when it cannot be.
    uint64_t handOver(HANDLE file) const
    {
        HANDLE theirs = nullptr;
        if (!DuplicateHandle(GetCurrentProcess(), file, process_.get(), &theirs, GENERIC_READ, FALSE, 0))
            return 0;
        return uint64_t(uintptr_t(theirs));
    }

private:
    void readThreadTimes()
    {
        FILETIME created, ended, kernel, user;
        const OwnedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
        THREADENTRY32 entry{};
        entry.dwSize = sizeof(entry);
        for (BOOL more = snapshot.get() != nullptr && Thread32First(snapshot.get(), &entry); more;
             more = Thread32Next(snapshot.get(), &entry)) {
            if (entry.th32OwnerProcessID != processId_)
                continue;
            const OwnedHandle thread(OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID));
            if (thread.get() != nullptr && GetThreadTimes(thread.get(), &created, &ended, &kernel, &user))
                threadSeconds_[{entry.th32ThreadID, ticks(created)}] = seconds(kernel, user);
        }
    }

    // Closing the job kills what is left in it; so it goes last.
    OwnedHandle job_;
    OwnedHandle process_;
    OwnedHandle thread_;
    OwnedHandle link_;
    DWORD processId_ = 0;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits_{};
    // CPU seconds of each thread seen, by its id and creation time.
    std::map<std::pair<DWORD, uint64_t>, double> threadSeconds_;
    Clock::time_point nextThreadReading_;
};

// The final path of an open file or folder, as the system resolved it:
// links and junctions followed. Empty when it cannot say.
std::wstring finalPath(HANDLE handle)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), DWORD(path.size()), FILE_NAME_NORMALIZED);
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length + 1);
    }
}

bool liesIn(const std::wstring& path, const std::wstring& folder)
{
    if (folder.empty() || path.size() <= folder.size() ||
        CompareStringOrdinal(path.data(), int(folder.size()), folder.data(), int(folder.size()), TRUE) != CSTR_EQUAL)
        return false;
    return folder.back() == L'\\' || path[folder.size()] == L'\\';
}

// Opens `path` for reading if it is a disk file: no folder, device or pipe.
// Null otherwise, with the reason in `error`. Shared as the C library's
// fopen shares it: a file another program has open for writing can still
// be read.
HANDLE openDiskFile(const fs::path& path, DWORD& error)
{
    OwnedHandle file(CreateFileW(path.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == nullptr) {
        error = GetLastError();
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    error = ERROR_SUCCESS;
    return file.release();
}

// Where the files handed to the child may lie.
class Folder {
public:
    explicit Folder(const std::string& folder)
    {
        std::error_code error;
        lexical_ = fs::absolute(fs::u8path(folder.empty() ? "." : folder), error).lexically_normal();
        const OwnedHandle opened(CreateFileW(lexical_.wstring().c_str(), 0,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!error && opened.get() != nullptr)
            final_ = finalPath(opened.get());
    }

    // Opens `path` for reading if it names a disk file in the folder or
    // below: no ".." out of it, and no link or junction leading out, which
    // the file's final path shows once it is open. Null otherwise, with the
    // reason in `error`.
    HANDLE open(const std::string& path, DWORD& error) const
    {
        error = ERROR_ACCESS_DENIED;
        std::error_code failed;
        const fs::path absolute = fs::absolute(fs::u8path(path), failed).lexically_normal();
        const fs::path inside = absolute.lexically_relative(lexical_);
        if (failed || final_.empty() || inside.empty() || *inside.begin() == "..")
            return nullptr;
        OwnedHandle file(openDiskFile(absolute, error));
        if (file.get() == nullptr)
            return nullptr;
        if (!liesIn(finalPath(file.get()), final_)) {
            error = ERROR_ACCESS_DENIED;
            return nullptr;
        }
        return file.release();
    }

private:
    fs::path lexical_;
    std::wstring final_;
};

class LinkFromChild : public ChildLink {
public:
    LinkFromChild(Child& child, const ChildLimits& limits, const std::function<void(double)>& progress)
        : child_(child), limits_(limits), frames_(*this, progress), folder_(limits.folder), budget_(limits),
          event_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        if (event_.get() == nullptr)
            cannotStart("no event");
    }

    void receive(void* destination, size_t count) override { frames_.receive(destination, count); }

    double cpuSeconds() const { return double(budget_.cpuSeconds()); }
    double wallSeconds() const { return budget_.wallSeconds(); }
    Clock::time_point deadline() const { return budget_.deadline(); }

    // Throws ChildStopped when the child is past a limit.
    void watch() const
    {
        if (Clock::now() >= deadline())
            throw ChildStopped{{ChildEnding::outOfTime, "", wallSeconds()}};
        if (child_.cpuSeconds() >= cpuSeconds())
            throw ChildStopped{{ChildEnding::outOfTime, "", cpuSeconds()}};
        watchPrograms();
    }

    // Throws ChildStopped when the child started a program.
    void watchPrograms() const
    {
        if (child_.startedAProgram())
            throw ChildStopped{{ChildEnding::forbiddenCall, "CreateProcess", 0}};
    }

private:
    // One read or write on the link, waited for while the limits are
    // watched; how many bytes went.
    DWORD transfer(bool write, void* bytes, DWORD count)
    {
        OVERLAPPED operation{};
        operation.hEvent = event_.get();
        ResetEvent(event_.get());
        const BOOL done = write ? WriteFile(child_.link(), bytes, count, nullptr, &operation)
                                : ReadFile(child_.link(), bytes, count, nullptr, &operation);
        if (!done && GetLastError() != ERROR_IO_PENDING)
            throw ChildVanished{};
        if (!done)
            awaitCompletion(operation);
        DWORD moved = 0;
        if (!GetOverlappedResult(child_.link(), &operation, &moved, FALSE) || moved == 0)
            throw ChildVanished{};
        return moved;
    }

    void awaitCompletion(OVERLAPPED& operation)
    {
        const HANDLE events[2] = {event_.get(), child_.process()};
        Clock::time_point endedAt = Clock::time_point::max();
        try {
            for (;;) {
                const bool ended = endedAt != Clock::time_point::max();
                const DWORD woken = WaitForMultipleObjects(ended ? 1 : 2, events, FALSE, kWatchMilliseconds);
                if (woken == WAIT_OBJECT_0)
                    return;
                if (woken == WAIT_OBJECT_0 + 1)
                    endedAt = Clock::now();
                // What the child wrote before it ended is still read; then
                // its end of the pipe is closed.
                if (ended && Clock::now() - endedAt > std::chrono::seconds(2))
                    throw ChildVanished{};
                if (!ended)
                    watch();
            }
        } catch (...) {
            // The system must be done with the buffer before it goes.
            CancelIoEx(child_.link(), &operation);
            DWORD moved = 0;
            GetOverlappedResult(child_.link(), &operation, &moved, TRUE);
            throw;
        }
    }

    void readExactly(void* destination, size_t count)
    {
        char* next = static_cast<char*>(destination);
        while (count > 0) {
            const DWORD got = transfer(false, next, DWORD(std::min<size_t>(count, 1u << 30)));
            next += got;
            count -= got;
        }
    }

    void writeAll(const void* bytes, size_t count)
    {
        const char* next = static_cast<const char*>(bytes);
        while (count > 0) {
            const DWORD sent = transfer(true, const_cast<char*>(next), DWORD(count));
            next += sent;
            count -= sent;
        }
    }

    friend class FrameReader<LinkFromChild>;

    // A child on Windows reports no refusal: it cannot start unconfined.
    [[noreturn]] void refused(uint64_t) const { throw ChildMisbehaved{}; }

    void serveOpen(const std::string& path)
    {
        OpenReply reply{};
        DWORD error = ERROR_INVALID_NAME;
        // The file the user named is handed wherever it leads; others only from the folder.
        const OwnedHandle file(path.find('\0') != std::string::npos ? nullptr
                               : path == limits_.namedFile       ? openDiskFile(fs::u8path(path), error)
                               : limits_.mayOpen && !limits_.mayOpen(path) ? nullptr
                                                                 : folder_.open(path, error));
        BY_HANDLE_FILE_INFORMATION information{};
        if (file.get() != nullptr && GetFileInformationByHandle(file.get(), &information)) {
            reply.length = (uint64_t(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
            reply.handle = child_.handOver(file.get());
            error = reply.handle != 0 ? ERROR_SUCCESS : GetLastError();
        }
        reply.error = error == ERROR_SUCCESS ? 0 : uint32_t(std::max<DWORD>(error, 1));
        writeAll(&reply, sizeof(reply));
        const ChildBudget::FileIdentity identity{
            information.dwVolumeSerialNumber, (uint64_t(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
        if (reply.error == 0 && budget_.countHanded(identity, reply.length))
            child_.setCpuBudget(budget_.cpuSeconds());
    }

    Child& child_;
    const ChildLimits& limits_;
    FrameReader<LinkFromChild> frames_;
    const Folder folder_;
    ChildBudget budget_;
    OwnedHandle event_;
};

// How the child's exit code reads, as Linux names the signal that ended it.
ChildOutcome outcomeOf(DWORD code, const LinkFromChild& link)
{
    switch (code) {
    case ERROR_NOT_ENOUGH_QUOTA:  // the job object's CPU-time limit
        return {ChildEnding::outOfTime, "", link.cpuSeconds()};
    case kAccessViolation:
        return {ChildEnding::crashed, "access violation", 0};
    case kStackBufferOverrun:
        return {ChildEnding::crashed, "stack buffer overrun", 0};
    case kHeapCorruption:
        return {ChildEnding::crashed, "heap corruption", 0};
    case kStackOverflow:
        return {ChildEnding::crashed, "stack overflow", 0};
    case kAbortStatus:
        return {ChildEnding::crashed, "abort", 0};
    case kNoMemory:
    case kCommitmentLimit:
        return {ChildEnding::outOfMemory, "", 0};
    case kStatusNoSandbox:
        throw std::runtime_error("cannot confine the child process: it kept the token it started with");
    default:
        break;
    }
    if (code >= 0xC0000000) {
        char text[32];
        std::snprintf(text, sizeof(text), "exception 0x%08lX", static_cast<unsigned long>(code));
        return {ChildEnding::crashed, text, 0};
    }
    return {ChildEnding::gaveUp, "status " + std::to_string(code), 0};
}

}  // namespace

unsigned long long addressSpaceLimit()
{
    return 0;  // Windows gives a process no inherited address-space limit
}

ChildOutcome runConfined(const ChildJob& job, const std::vector<std::string>& arguments, const ChildLimits& limits,
                         const std::function<void(ChildLink&)>& receive,
                         const std::function<void(double)>& progress)
{
    Child child(job, arguments, limits);
    LinkFromChild fromChild(child, limits, progress);
    const auto stopWith = [&child](const ChildOutcome& outcome) {
        child.end();
        child.awaitEnd(Clock::time_point::max());
        return outcome;
    };
    try {
        receive(fromChild);
        // All is in; a program it started meanwhile still counts against it.
        fromChild.watchPrograms();
        child.end();
        return {};
    } catch (const ChildVanished&) {
    } catch (const ChildStopped& stopped) {
        return stopWith(stopped.outcome);
    } catch (const ChildMisbehaved&) {
        return stopWith({ChildEnding::gaveUp, "a damaged hand-back", 0});
    }
    // The link closed: the child ended, or closed it and goes on.
    try {
        while (!child.awaitEnd(std::min(fromChild.deadline(), Clock::now() + std::chrono::milliseconds(
                                                                                 kWatchMilliseconds))))
            fromChild.watch();
    } catch (const ChildStopped& stopped) {
        return stopWith(stopped.outcome);
    }
    return outcomeOf(child.exitCode(), fromChild);
}

}  // namespace platform
