// Command lines for CreateProcessW.
#pragma once

#include <string>
#include <vector>

namespace platform {

// `program` and `arguments`, each quoted as the C runtime's command-line
// parser reads it back.
std::wstring commandLine(const std::wstring& program, const std::vector<std::wstring>& arguments);

}  // namespace platform
