// A startup failure reaches the user on stderr when the program has one
// (started from a console, with its output redirected, or by a test), else in
// a message box: a program started from the desktop has no console. The box
// belongs to the window already shown, so that window cannot cover it.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/wideText.h"

namespace platform {

namespace {

BOOL CALLBACK takeVisibleWindow(HWND window, LPARAM found)
{
    if (!IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The window the program already shows, if any: the box it owns stays above
// it, and it takes no input while the box is up.
HWND shownWindow()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), takeVisibleWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

void reportError(const std::string& line)
{
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error != nullptr && error != INVALID_HANDLE_VALUE && GetFileType(error) != FILE_TYPE_UNKNOWN) {
        DWORD mode = 0;
        DWORD written = 0;
        if (GetConsoleMode(error, &mode)) {
            const std::wstring text = toWide(line + "\n");
            WriteConsoleW(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        } else {
            const std::string text = line + "\n";
            WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        }
        return;
    }
    MessageBoxW(shownWindow(), toWide(line).c_str(), L"sngview", MB_OK | MB_ICONERROR);
}

}  // namespace platform
