// Starting the project's programs for a test and finding their windows.
#include "tests/windows/programRun.h"

#include "platform/win32/commandLine.h"
#include "platform/win32/wideText.h"

#include <stdexcept>

namespace {

// Starts programs with CreateProcessW, catches their output in a temporary file and finds the
// windows they open. A test gets a path from builtProgram, constructs a ProgramRun with it, then
// waits for a window or for the exit. Both window waits share one polling loop, which passes a
// Search through EnumWindows to matchWindow. The process handle and the file's name live as long
// as the ProgramRun, whose destructor ends the program before it deletes the file.
std::wstring ownFolder()
{
    // 32768 characters hold the longest path Windows allows; the resize then cuts the buffer to
    // the length returned.
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path.substr(0, path.find_last_of(L'\\'));
}

// Carries the criteria into the EnumWindows callback and the result back out; process 0 and a null
// title match any.
struct Search {
    DWORD processId;
    const wchar_t* windowClass;
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK matchWindow(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t windowClass[64] = {};
    GetClassNameW(window, windowClass, 64);
    // TRUE goes on to the next window, FALSE below ends the enumeration at the first match. The
    // title is read only once the other tests have passed.
    if ((search->processId != 0 && owner != search->processId) || !IsWindowVisible(window) || wcscmp(windowClass, search->windowClass) != 0 ||
        (search->title != nullptr && windowText(window) != search->title))
        return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

std::wstring builtProgram(const std::string& fromBuildFolder)
{
    // This test program lies in tests/windows/ of the build folder.
    std::wstring path = ownFolder() + L"\\..\\..\\";
    // Widening each char by a cast is right for ASCII paths only.
    for (const char c : fromBuildFolder)
        path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return path;
}

ProgramRun::ProgramRun(const std::wstring& program, const std::vector<std::wstring>& arguments, DWORD flags,
                       bool noStandardHandles)
{
    std::wstring line = platform::commandLine(program, arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    HANDLE stderrHandle = nullptr;
    if (noStandardHandles) {
        startup.dwFlags = STARTF_USESTDHANDLES;
    } else if ((flags & CREATE_NEW_CONSOLE) == 0) {
        wchar_t folder[MAX_PATH];
        wchar_t file[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        // With 0 as its number, this call also creates the file, which reserves the name.
        GetTempFileNameW(folder, L"err", 0, file);
        stderrFile_ = file;
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        stderrHandle = CreateFileW(file, GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, 0, nullptr);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        // Standard output shares the file, so stderrText() returns both streams.
        startup.hStdOutput = stderrHandle;
        startup.hStdError = stderrHandle;
    }
    // CreateProcessW may write into the command line, hence the mutable line.data(). Handles are
    // inherited only when there is a file to pass on.
    const bool started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, stderrHandle != nullptr,
                                        flags, nullptr, nullptr, &startup, &process_) != 0;
    // Read before CloseHandle, which could overwrite the error.
    const DWORD error = GetLastError();
    if (stderrHandle != nullptr)
        CloseHandle(stderrHandle);
    if (!started)
        throw std::runtime_error("cannot start " + platform::toUtf8(program) + ": error " + std::to_string(error));
    CloseHandle(process_.hThread);
}

ProgramRun::~ProgramRun()
{
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.hProcess, 1);
        // TerminateProcess returns before the process is gone, and its open handle could keep the
        // file from being deleted.
        WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hProcess);
    if (!stderrFile_.empty())
        DeleteFileW(stderrFile_.c_str());
}

DWORD ProgramRun::waitForExit(DWORD ms)
{
    if (WaitForSingleObject(process_.hProcess, ms) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD status = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &status);
    return status;
}

std::string ProgramRun::stderrText() const
{
    std::string text;
    // Sharing for writing lets this open succeed while the program still holds the file.
    const HANDLE file = CreateFileW(stderrFile_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    CloseHandle(file);
    return text;
}

namespace {

// The window of `processId` (0: of any program) with the class and title.
HWND waitForWindowOf(DWORD processId, const wchar_t* windowClass, const wchar_t* title, DWORD ms)
{
    // The loop looks once even when `ms` is 0, and the 64-bit count doesn't wrap after 49.7 days.
    const ULONGLONG deadline = GetTickCount64() + ms;
    do {
        Search search{processId, windowClass, title, nullptr};
        EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr)
            return search.found;
        Sleep(50);
    } while (GetTickCount64() < deadline);
    return nullptr;
}

}  // namespace

HWND ProgramRun::waitForWindow(const wchar_t* windowClass, const wchar_t* title, DWORD ms) const
{
    return waitForWindowOf(process_.dwProcessId, windowClass, title, ms);
}

HWND waitForAnyWindow(const wchar_t* windowClass, DWORD ms)
{
    return waitForWindowOf(0, windowClass, nullptr, ms);
}

bool makeOwnConsole()
{
    // The test's output stays where it goes; its input is the console's.
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    // Wine attaches a program started from Unix to a console of no window,
    // and refuses another until it has left that one.
    FreeConsole();
    const bool made = AllocConsole() != 0;
    // AllocConsole points the standard handles at the new console; these two go back, input stays.
    SetStdHandle(STD_OUTPUT_HANDLE, output);
    SetStdHandle(STD_ERROR_HANDLE, error);
    return made;
}

std::wstring windowText(HWND window)
{
    // The extra character is for the terminating null: a 7-letter title needs 8, and the resize
    // leaves 7.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size())));
    return text;
}

std::wstring messageBoxText(HWND box)
{
    // The message is the box's static control 0xFFFF.
    const HWND message = GetDlgItem(box, 0xFFFF);
    return message == nullptr ? std::wstring() : windowText(message);
}
