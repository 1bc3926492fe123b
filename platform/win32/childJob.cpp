// The child's side of a confined child on Windows: this program started
// again by runConfined, with the job's name and its link to the parent in a
// hidden argument. It drops its start-up token, runs the job against the
// link, and ends at once on a fault, when the link breaks or when the parent
// ends, with no dialog and no debugger.
#include "platform/process.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/win32/childLink.h"
#include "platform/win32/childSecurity.h"
#include "platform/win32/wideText.h"

namespace platform {

namespace {

[[noreturn]] void endChild(unsigned status)
{
    for (;;)
        TerminateProcess(GetCurrentProcess(), status);
}

HANDLE link = nullptr;

void writeAll(const void* bytes, size_t count)
{
    const char* next = static_cast<const char*>(bytes);
    while (count > 0) {
        DWORD written = 0;
        if (!WriteFile(link, next, DWORD(std::min<size_t>(count, 1u << 30)), &written, nullptr) || written == 0)
            endChild(kStatusLinkLost);
        next += written;
        count -= written;
    }
}

void readAll(void* bytes, size_t count)
{
    char* next = static_cast<char*>(bytes);
    while (count > 0) {
        DWORD got = 0;
        if (!ReadFile(link, next, DWORD(std::min<size_t>(count, 1u << 30)), &got, nullptr) || got == 0)
            endChild(kStatusLinkLost);
        next += got;
        count -= got;
    }
}

void sendFrame(FrameKind kind, const void* payload, size_t length)
{
    const FrameHeader header{kind, 0, length};
    writeAll(&header, sizeof(header));
    writeAll(payload, length);
}

class FileFromParent : public HandedFile {
public:
    FileFromParent(HANDLE file, uint64_t length) : HandedFile(length), file_(file) {}
    ~FileFromParent() override { CloseHandle(file_); }

private:
    size_t readAt(uint64_t offset, void* destination, size_t bytes) override
    {
        size_t total = 0;
        while (total < bytes) {
            OVERLAPPED at{};
            at.Offset = DWORD(offset + total);
            at.OffsetHigh = DWORD((offset + total) >> 32);
            DWORD got = 0;
            const DWORD wanted = DWORD(std::min<size_t>(bytes - total, 1u << 30));
            if (!ReadFile(file_, static_cast<char*>(destination) + total, wanted, &got, &at)) {
                // The end of the file is no failure.
                const DWORD error = GetLastError();
                if (error != ERROR_HANDLE_EOF)
                    failedReading(fileErrorReason(error));
                break;
            }
            if (got == 0)
                break;
            total += got;
        }
        return total;
    }

    HANDLE file_;
};

class LinkToParent : public ParentLink {
public:
    std::unique_ptr<HandedFile> open(const std::string& path) override
    {
        sendFrame(FrameKind::open, path.data(), path.size());
        OpenReply reply{};
        readAll(&reply, sizeof(reply));
        if (reply.error != 0 || reply.handle == 0)
            return nullptr;
        return std::make_unique<FileFromParent>(reinterpret_cast<HANDLE>(uintptr_t(reply.handle)), reply.length);
    }
    void send(const void* bytes, size_t count) override { sendFrame(FrameKind::data, bytes, count); }
    void progress(double fraction) override { sendFrame(FrameKind::progress, &fraction, sizeof(fraction)); }
};

// Any fault the job does not handle ends the child with the fault's code:
// no error report, no debugger started, nothing left waiting on a dialog.
LONG WINAPI endOnFault(EXCEPTION_POINTERS* fault)
{
    endChild(fault->ExceptionRecord->ExceptionCode);
}

// Ends the child when the parent ends, even while the job computes.
DWORD WINAPI watchParent(void* parent)
{
    WaitForSingleObject(static_cast<HANDLE>(parent), INFINITE);
    endChild(kStatusLinkLost);
}

HANDLE handleFrom(const std::string& text)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || value == 0)
        return nullptr;
    return reinterpret_cast<HANDLE>(uintptr_t(value));
}

// True when the handles are what runConfined hands a child: a pipe that is
// none of the standard handles, a handle to another process that is still
// running, and this process inside a job object. A user typing the hidden
// argument has none of them.
bool startedByParent(HANDLE pipe, HANDLE parent)
{
    if (pipe == nullptr || parent == nullptr || GetFileType(pipe) != FILE_TYPE_PIPE)
        return false;
    for (const DWORD standard : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE})
        if (GetStdHandle(standard) == pipe)
            return false;
    const DWORD parentId = GetProcessId(parent);
    BOOL inJob = FALSE;
    return parentId != 0 && parentId != GetCurrentProcessId() && WaitForSingleObject(parent, 0) == WAIT_TIMEOUT &&
           IsProcessInJob(GetCurrentProcess(), nullptr, &inJob) && inJob;
}

}  // namespace

int runConfinedChild(const std::vector<std::string>& arguments, const std::vector<ChildJob>& jobs)
{
    if (arguments.size() < 2 || arguments[1] != kChildFlag)
        return -1;
    // From here on only what this process was handed: no job runs with the
    // token the program started under.
    if (!dropStartupToken())
        endChild(kStatusNoSandbox);
    if (arguments.size() < size_t(kChildFixedArguments))
        return 2;
    const auto job = std::find_if(jobs.begin(), jobs.end(),
                                  [&](const ChildJob& candidate) { return arguments[2] == candidate.name; });
    const HANDLE pipe = handleFrom(arguments[3]), parent = handleFrom(arguments[4]);
    if (job == jobs.end() || !startedByParent(pipe, parent))
        return 2;

    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(endOnFault);
    link = pipe;
    const HANDLE watcher = CreateThread(nullptr, 64 << 10, watchParent, parent, 0, nullptr);
    if (watcher == nullptr)
        endChild(kStatusLinkLost);
    CloseHandle(watcher);

    LinkToParent toParent;
    try {
        job->run(std::vector<std::string>(arguments.begin() + kChildFixedArguments, arguments.end()), toParent);
    } catch (...) {
        endChild(kStatusJobThrew);
    }
    endChild(0);
}

}  // namespace platform
