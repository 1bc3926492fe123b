// Win32 file reading behind platform::ReadOnlyFile. The reasons for the
// common failures are worded as on Linux, so a message reads the same on
// both systems.
#include "platform/readOnlyFile.h"

#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/wideText.h"

namespace platform {

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& reason)
{
    throw StartupError("cannot read " + path + ": " + reason);
}

HANDLE handleOf(intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

ReadOnlyFile::ReadOnlyFile(const std::string& path) : path_(path)
{
    const std::wstring widePath = toWide(path);
    // A folder cannot be opened as a file (the open is refused as access
    // denied): say what it is.
    const DWORD attributes = GetFileAttributesW(widePath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        fail(path, "is a directory");
    // OPEN_EXISTING never creates a file; others may go on reading it.
    const HANDLE file = CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        fail(path, fileErrorReason(GetLastError()));
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        fail(path, "not a regular file");
    }
    if (!GetFileSizeEx(file, &size)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        fail(path, fileErrorReason(error));
    }
    handle_ = reinterpret_cast<intptr_t>(file);
    length_ = static_cast<uint64_t>(size.QuadPart);
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (handle_ != -1)
        CloseHandle(handleOf(handle_));
}

size_t ReadOnlyFile::read(void* destination, size_t bytes)
{
    // ReadFile moves at most 4 GiB a call, so one block read is a loop here.
    constexpr size_t kMostPerCall = size_t{1} << 30;
    auto* out = static_cast<char*>(destination);
    size_t done = 0;
    while (done < bytes) {
        const DWORD wanted = static_cast<DWORD>(bytes - done < kMostPerCall ? bytes - done : kMostPerCall);
        DWORD got = 0;
        if (!ReadFile(handleOf(handle_), out + done, wanted, &got, nullptr))
            fail(path_, fileErrorReason(GetLastError()));
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

}  // namespace platform
