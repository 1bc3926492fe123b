// File writing for the tools on Windows: CreateFileW and WriteFile, and
// MoveFileExW replacing the target in one step. The reasons for the common
// failures are worded as on Linux, so a message reads the same on both.
#include "platform/outputFiles.h"

#include <windows.h>

#include <stdexcept>

#include "platform/win32/wideText.h"

namespace platform {

namespace {

[[noreturn]] void cannotWrite(const std::string& path, DWORD error)
{
    throw std::runtime_error("cannot write " + path + ": " + fileErrorReason(error));
}

}  // namespace

OutputFile::OutputFile(const std::string& path)
    : path_(path),
      handle_(intptr_t(CreateFileW(toWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr)))
{
    if (HANDLE(handle_) == INVALID_HANDLE_VALUE)
        cannotWrite(path_, GetLastError());
}

OutputFile::~OutputFile()
{
    if (HANDLE(handle_) != INVALID_HANDLE_VALUE)
        CloseHandle(HANDLE(handle_));
}

// A full disk shows at the write that finds it.
void OutputFile::reserve(uint64_t) {}

void OutputFile::write(const void* data, size_t bytes)
{
    // WriteFile moves at most 4 GiB a call.
    constexpr size_t kMostPerCall = size_t{1} << 30;
    const auto* next = static_cast<const char*>(data);
    while (bytes > 0) {
        DWORD written = 0;
        const DWORD wanted = static_cast<DWORD>(bytes < kMostPerCall ? bytes : kMostPerCall);
        if (!WriteFile(HANDLE(handle_), next, wanted, &written, nullptr))
            cannotWrite(path_, GetLastError());
        if (written == 0)
            cannotWrite(path_, ERROR_DISK_FULL);
        next += written;
        bytes -= written;
    }
}

void OutputFile::close()
{
    const HANDLE file = HANDLE(handle_);
    handle_ = intptr_t(INVALID_HANDLE_VALUE);
    if (!CloseHandle(file))
        cannotWrite(path_, GetLastError());
}

void replaceFile(const std::string& from, const std::string& to)
{
    if (!MoveFileExW(toWide(from).c_str(), toWide(to).c_str(), MOVEFILE_REPLACE_EXISTING))
        throw std::runtime_error("cannot rename " + from + " into place: " + fileErrorReason(GetLastError()));
}

void removeFile(const std::string& path)
{
    DeleteFileW(toWide(path).c_str());
}

}  // namespace platform
