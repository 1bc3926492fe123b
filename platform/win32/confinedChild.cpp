// Confined children on Windows, for now without a child: the job runs in
// this process under a job object that caps the memory it commits, so a
// header that promises billions of records fails to allocate as on Linux.
// Its files are opened under the same folder rule and its hand-back is kept
// in memory for the receiver. What is missing is the child itself: this
// program started again with the job's name in a hidden argument, the link
// over pipes with the files' handles duplicated into it, and the job
// object's CPU-time limit and kill-on-close; until then a crash or hang in
// the job is this process's own.
#include "platform/process.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>

#include "platform/win32/wideText.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

struct HandBackShort {};  // the job handed back less than the receiver takes

class FileHere : public HandedFile {
public:
    FileHere(HANDLE file, uint64_t length) : HandedFile(length), file_(file) {}
    ~FileHere() override { CloseHandle(file_); }

private:
    size_t readAt(uint64_t offset, void* destination, size_t bytes) override
    {
        size_t total = 0;
        while (total < bytes) {
            LARGE_INTEGER at{};
            at.QuadPart = LONGLONG(offset + total);
            DWORD got = 0;
            const DWORD wanted = DWORD(std::min<size_t>(bytes - total, 1u << 30));
            if (!SetFilePointerEx(file_, at, nullptr, FILE_BEGIN) ||
                !ReadFile(file_, static_cast<char*>(destination) + total, wanted, &got, nullptr) || got == 0)
                break;
            total += got;
        }
        return total;
    }

    HANDLE file_;
};

class LinkHere : public ParentLink, public ChildLink {
public:
    LinkHere(const ChildLimits& limits, const std::function<void(double)>& progress) : progress_(progress)
    {
        std::error_code error;
        folder_ = fs::weakly_canonical(fs::u8path(limits.folder.empty() ? "." : limits.folder), error);
    }

    std::unique_ptr<HandedFile> open(const std::string& path) override
    {
        std::error_code error;
        const fs::path real = fs::weakly_canonical(fs::u8path(path), error);
        const fs::path inside = real.lexically_relative(folder_);
        if (error || inside.empty() || *inside.begin() == "..")
            return nullptr;
        const HANDLE file = CreateFileW(real.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return nullptr;
        LARGE_INTEGER length{};
        if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &length)) {
            CloseHandle(file);
            return nullptr;
        }
        return std::make_unique<FileHere>(file, uint64_t(length.QuadPart));
    }
    void send(const void* bytes, size_t count) override
    {
        const char* start = static_cast<const char*>(bytes);
        handedBack_.insert(handedBack_.end(), start, start + count);
    }
    void progress(double fraction) override
    {
        if (progress_)
            progress_(fraction);
    }
    void receive(void* destination, size_t count) override
    {
        if (count > handedBack_.size() - next_)
            throw HandBackShort{};
        std::memcpy(destination, handedBack_.data() + next_, count);
        next_ += count;
    }

private:
    const std::function<void(double)>& progress_;
    fs::path folder_;
    std::vector<char> handedBack_;
    size_t next_ = 0;
};

// A job object holding this process while the job runs, with a limit on the
// memory it commits. A process cannot leave its job, so the limit is lifted
// afterwards instead.
class CommitLimit {
public:
    explicit CommitLimit(unsigned long long bytes)
    {
        if (bytes == 0)
            return;
        job_ = CreateJobObjectW(nullptr, nullptr);
        if (job_ == nullptr)
            return;
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_BREAKAWAY_OK;
        limits.ProcessMemoryLimit = static_cast<SIZE_T>(bytes);
        if (!SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof(limits)) ||
            !AssignProcessToJobObject(job_, GetCurrentProcess())) {
            CloseHandle(job_);
            job_ = nullptr;
        }
    }
    ~CommitLimit()
    {
        if (job_ == nullptr)
            return;
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_BREAKAWAY_OK;
        SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
        CloseHandle(job_);
    }
    CommitLimit(const CommitLimit&) = delete;
    CommitLimit& operator=(const CommitLimit&) = delete;

private:
    HANDLE job_ = nullptr;
};

}  // namespace

unsigned long long addressSpaceLimit()
{
    return 0;  // Windows gives a process no inherited address-space limit
}

ChildOutcome runConfined(const ChildJob& job, const std::vector<std::string>& arguments, const ChildLimits& limits,
                         const std::function<void(ChildLink&)>& receive,
                         const std::function<void(double)>& progress)
{
    LinkHere link(limits, progress);
    try {
        const CommitLimit cap(limits.addressSpace);
        job.run(arguments, link);
    } catch (const std::exception&) {
        return {ChildEnding::gaveUp, "status 70", 0};
    }
    try {
        receive(link);
    } catch (const HandBackShort&) {
        return {ChildEnding::gaveUp, "a short hand-back", 0};
    }
    return {};
}

}  // namespace platform
