// The running executable and its folder, from GetModuleFileNameW: the mesh
// files lie beside the program, whatever the working directory.
#include <string>

#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/wideText.h"

namespace platform {

std::string executablePath()
{
    // Paths may be longer than MAX_PATH: grow the buffer until the name fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            throw StartupError("cannot find the program's folder: " + systemMessage(GetLastError()));
        if (length < path.size()) {
            path.resize(length);
            return toUtf8(path);
        }
        path.resize(path.size() * 2);
    }
}

std::string programFolder()
{
    const std::string executable = executablePath();
    const size_t separator = executable.find_last_of("\\/");
    return separator == std::string::npos ? std::string(".") : executable.substr(0, separator);
}

std::string pathInFolder(const std::string& folder, const std::string& name)
{
    return folder + "\\" + name;
}

}  // namespace platform
