// File writing for the tools on Windows: CreateFileW and WriteFile, and
// MoveFileExW replacing the target in one step. The reasons for the common
// failures are worded as on Linux, so a message reads the same on both.
#include "platform/outputFiles.h"

#include <windows.h>

#include <stdexcept>

#include "platform/win32/wideText.h"

namespace platform {

void writeWholeFile(const std::string& path, const void* data, size_t bytes)
{
    const std::wstring widePath = toWide(path);
    const HANDLE file =
        CreateFileW(widePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot write " + path + ": " + fileErrorReason(GetLastError()));
    // WriteFile moves at most 4 GiB a call.
    constexpr size_t kMostPerCall = size_t{1} << 30;
    const auto* next = static_cast<const char*>(data);
    DWORD error = ERROR_SUCCESS;
    for (size_t left = bytes; left > 0 && error == ERROR_SUCCESS;) {
        DWORD written = 0;
        const DWORD wanted = static_cast<DWORD>(left < kMostPerCall ? left : kMostPerCall);
        if (!WriteFile(file, next, wanted, &written, nullptr))
            error = GetLastError();
        else if (written == 0)
            error = ERROR_DISK_FULL;
        next += written;
        left -= written;
    }
    if (!CloseHandle(file) && error == ERROR_SUCCESS)
        error = GetLastError();
    if (error != ERROR_SUCCESS) {
        DeleteFileW(widePath.c_str());
        throw std::runtime_error("cannot write " + path + ": " + fileErrorReason(error));
    }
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
