// openWith PROGID FILE: opens FILE the way Explorer's "Open with" does with
// the program registered under PROGID: the command of its open verb, from
// HKEY_CLASSES_ROOT, with "%1" replaced by the file, started and waited for.
// Exits with the program's status.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

#include "platform/win32/wideText.h"

int main()
{
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count != 3) {
        std::fprintf(stderr, "usage: openWith PROGID FILE\n");
        return 2;
    }
    const std::wstring key = std::wstring(arguments[1]) + L"\\shell\\open\\command";
    wchar_t command[4096] = {};
    DWORD size = sizeof command;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, command,
                     &size) != ERROR_SUCCESS) {
        std::fprintf(stderr, "openWith: no command under HKEY_CLASSES_ROOT\\%s\n", platform::toUtf8(key).c_str());
        return 1;
    }
    std::wstring line = command;
    const size_t file = line.find(L"%1");
    if (file == std::wstring::npos) {
        std::fprintf(stderr, "openWith: the command has no %%1: %s\n", platform::toUtf8(line).c_str());
        return 1;
    }
    line.replace(file, 2, arguments[2]);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION program{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &program)) {
        std::fprintf(stderr, "openWith: cannot run %s: error %lu\n", platform::toUtf8(line).c_str(), GetLastError());
        return 1;
    }
    WaitForSingleObject(program.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(program.hProcess, &status);
    return static_cast<int>(status);
}
