// Conversions at the boundary between our UTF-8 strings and the W calls.
#include "platform/win32/wideText.h"

#include <windows.h>

namespace platform {

// Converts strings between UTF-8 and UTF-16 and turns Win32 error codes into one-line reasons.
// Both conversions call the system twice, first to measure and then to fill a string of exactly
// that length. fileErrorReason answers the common file errors with fixed words and hands the rest
// to systemMessage, which fetches the system's UTF-16 text and returns it through toUtf8.
std::wstring toWide(const std::string& text)
{
    if (text.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string toUtf8(const std::wstring& text)
{
    // WideCharToMultiByte treats a source length of 0 as an error, so empty text returns before
    // the call.
    if (text.empty())
        return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr,
                        nullptr);
    return narrow;
}

std::string systemMessage(unsigned long errorCode)
{
    wchar_t* buffer = nullptr;
    // The system allocates the buffer, hence the address of the pointer passed as the text
    // argument. Without IGNORE_INSERTS, a %1 in a message would call for arguments that are not
    // given here.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        errorCode, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring message = length > 0 ? std::wstring(buffer, length) : std::wstring();
    LocalFree(buffer);
    // Trims from the end, so "Access is denied." with its line break becomes "Access is denied";
    // breaks further in turn into spaces below.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' ||
                                message.back() == L'.'))
        message.pop_back();
    for (wchar_t& character : message)
        if (character == L'\r' || character == L'\n')
            character = L' ';
    if (message.empty())
        return "Windows error " + std::to_string(errorCode);
    return toUtf8(message);
}

std::string fileErrorReason(unsigned long errorCode)
{
    switch (errorCode) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "No such file or directory";
    case ERROR_ACCESS_DENIED:
        return "Permission denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "No space left on device";
    case ERROR_WRITE_PROTECT:
        return "Read-only file system";
    // The device failed the read or write (Wine gives ERROR_NOT_READY for
    // the system's EIO).
    case ERROR_IO_DEVICE:
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_NOT_READY:
    case ERROR_GEN_FAILURE:
        return "Input/output error";
    default:
        return systemMessage(errorCode);
    }
}

}  // namespace platform
