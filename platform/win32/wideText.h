// UTF-8 (the interface's strings) to and from UTF-16 (the W calls' strings), and
// the words of Win32 error codes.
#pragma once

#include <string>

namespace platform {

std::wstring toWide(const std::string& text);
std::string toUtf8(const std::wstring& text);

// The system's text for a Win32 error code, in one line without the final
// full stop.
std::string systemMessage(unsigned long errorCode);

// The reason for a failed file operation: the common ones worded as on Linux,
// so a message reads the same on both systems; others in the system's words.
std::string fileErrorReason(unsigned long errorCode);

}  // namespace platform
