// UTF-8 (the interface's strings) to and from UTF-16 (the W calls' strings).
#pragma once

#include <string>

namespace platform {

std::wstring toWide(const std::string& text);
std::string toUtf8(const std::wstring& text);

// The system's text for a Win32 error code, in one line without the final
// full stop.
std::string systemMessage(unsigned long errorCode);

}  // namespace platform
