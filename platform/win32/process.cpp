// Process services for sngtool on Windows: the wide command line, a private
// folder under %TEMP%, the viewer started with CreateProcessW, a job object
// for the memory cap, and the console.
#include "platform/process.h"

#include <windows.h>

#include <sddl.h>
#include <shellapi.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>

#include "platform/win32/commandLine.h"
#include "platform/win32/wideText.h"

namespace platform {

namespace {

// The console's output code page before this program set UTF-8; 0 while it
// is unchanged. The code page is the console's, shared with the shell the
// user goes back to.
UINT usersCodePage = 0;

void restoreCodePage()
{
    if (usersCodePage != 0)
        SetConsoleOutputCP(usersCodePage);
}

// Called for Ctrl+C and Ctrl+Break that no handler registered later takes:
// the default one ends the program without running its exit handlers.
BOOL WINAPI restoreCodePageBeforeEnding(DWORD)
{
    restoreCodePage();
    return FALSE;
}

}  // namespace

std::vector<std::string> toolArguments(int argc, char** argv)
{
    // What the console shows of our UTF-8 output is UTF-8 too, until the
    // program ends.
    const UINT codePage = GetConsoleOutputCP();
    if (codePage != 0 && codePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        usersCodePage = codePage;
        std::atexit(restoreCodePage);
        SetConsoleCtrlHandler(restoreCodePageBeforeEnding, TRUE);
    }
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(toUtf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

std::string executableFileName(const std::string& name)
{
    return name + ".exe";
}

namespace {

// "D:P(A;OICI;FA;;;<user>)": full access for the current user alone, not
// inherited from the parent folder, passed on to what is made inside.
std::wstring ownerOnlyDescriptor()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    std::wstring descriptor;
    LPWSTR sid = nullptr;
    if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
        descriptor = L"D:P(A;OICI;FA;;;" + std::wstring(sid) + L")";
        LocalFree(sid);
    }
    CloseHandle(token);
    return descriptor;
}

}  // namespace

std::string makePrivateFolder(const std::string& parent, const std::string& prefix)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    const std::wstring descriptor = ownerOnlyDescriptor();
    PSECURITY_DESCRIPTOR built = nullptr;
    if (!descriptor.empty() &&
        ConvertStringSecurityDescriptorToSecurityDescriptorW(descriptor.c_str(), SDDL_REVISION_1, &built, nullptr))
        security.lpSecurityDescriptor = built;
    const std::string base = parent.empty() || parent.back() == '\\' || parent.back() == '/' ? parent : parent + "\\";
    DWORD error = ERROR_ALREADY_EXISTS;
    std::string folder;
    for (int attempt = 0; attempt < 100 && error == ERROR_ALREADY_EXISTS; ++attempt) {
        folder = base + prefix;
        for (int i = 0; i < 6; ++i)
            folder += kLetters[random() % (sizeof(kLetters) - 1)];
        error = CreateDirectoryW(toWide(folder).c_str(), &security) ? ERROR_SUCCESS : GetLastError();
    }
    if (built != nullptr)
        LocalFree(built);
    if (error != ERROR_SUCCESS)
        throw std::runtime_error("cannot make a private folder in " + parent + ": " + systemMessage(error));
    return folder;
}

namespace {

// The console event that came while interruptions were held, -1 for none.
// The console handler runs on a thread of its own and reaches only this.
volatile LONG heldEvent = -1;

// Ctrl+C and Ctrl+Break are kept for the main thread to take. Closing the
// console, logging off and shutting down end this process once the handler
// returns, or a few seconds after it was called: it waits instead, while the
// main thread removes what it made and exits.
BOOL WINAPI holdEvent(DWORD event)
{
    InterlockedCompareExchange(&heldEvent, static_cast<LONG>(event), -1);
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        Sleep(INFINITE);
    return TRUE;
}

}  // namespace

struct HeldInterruptions::Saved {};

HeldInterruptions::HeldInterruptions() : saved_(std::make_unique<Saved>())
{
    InterlockedExchange(&heldEvent, -1);
    SetConsoleCtrlHandler(holdEvent, TRUE);
}

HeldInterruptions::~HeldInterruptions()
{
    SetConsoleCtrlHandler(holdEvent, FALSE);
    if (takeArrived() != 0) {
        restoreCodePage();
        ExitProcess(STATUS_CONTROL_C_EXIT);
    }
}

int HeldInterruptions::takeArrived()
{
    return InterlockedExchange(&heldEvent, -1) == -1 ? 0 : static_cast<int>(STATUS_CONTROL_C_EXIT);
}

namespace {

// The running child, for the console handler, which runs on a thread of its
// own and can reach nothing else.
volatile DWORD runningChild = 0;

BOOL CALLBACK closeWindowOf(HWND window, LPARAM process)
{
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == static_cast<DWORD>(process))
        PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

// Ctrl+C, Ctrl+Break and closing the console end the viewer the way its
// window's close box does, so it decides how to end; this process lives on
// to see it end and to remove its folder. When the console closes, Windows
// ends this process shortly after the handler returns: the handler waits
// for the viewer (terminating it if it will not end) while the main thread
// cleans up and exits.
BOOL WINAPI consoleEvent(DWORD event)
{
    const DWORD child = runningChild;
    if (child == 0)
        return FALSE;
    EnumWindows(closeWindowOf, static_cast<LPARAM>(child));
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
        return TRUE;
    const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, child);
    if (process != nullptr) {
        if (WaitForSingleObject(process, 2500) == WAIT_TIMEOUT)
            TerminateProcess(process, 1);
        CloseHandle(process);
    }
    // The main thread removes the folder and ends the process meanwhile.
    Sleep(2000);
    return TRUE;
}

}  // namespace

namespace {

// The console window made for this program alone as it was started from the
// desktop, while it shows; null otherwise. Started from a console, the shell
// shares it; Wine gives a program started on a terminal a console of its
// own, drawn there, with a hidden window.
HWND desktopConsole()
{
    DWORD processes[2];
    const HWND console = GetConsoleWindow();
    if (GetConsoleProcessList(processes, 2) != 1 || console == nullptr || !IsWindowVisible(console))
        return nullptr;
    return console;
}

}  // namespace

int runProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    const std::wstring application = toWide(program);
    std::vector<std::wstring> wideArguments;
    for (const std::string& argument : arguments)
        wideArguments.push_back(toWide(argument));
    std::wstring line = commandLine(application, wideArguments);

    // The viewer writes its error lines to the same stderr as this program.
    // Started from the desktop, this program's console has shown all it
    // had to: it hides while the viewer runs, which gets no standard
    // handles, as one started from the desktop itself, and shows its errors
    // in a box of its own.
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    if (const HWND console = desktopConsole(); console != nullptr) {
        ShowWindow(console, SW_HIDE);
    } else {
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION child{};
    SetConsoleCtrlHandler(consoleEvent, TRUE);
    if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &child)) {
        const DWORD error = GetLastError();
        SetConsoleCtrlHandler(consoleEvent, FALSE);
        throw std::runtime_error("cannot run " + program + ": " + systemMessage(error));
    }
    runningChild = child.dwProcessId;
    CloseHandle(child.hThread);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(child.hProcess, &status);
    CloseHandle(child.hProcess);
    runningChild = 0;
    SetConsoleCtrlHandler(consoleEvent, FALSE);
    return static_cast<int>(status);
}

unsigned long long physicalMemory()
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

void returnLargeBlocksWhenFreed()
{
    // The Windows heap already does: it takes blocks above half a megabyte
    // straight from VirtualAlloc and gives them back on free.
}

unsigned usableProcessors()
{
    // The mask covers the process's processor group, at most 64.
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0)
        return 1;
    unsigned count = 0;
    for (; process != 0; process &= process - 1)
        ++count;
    return count;
}

bool stderrIsTerminal()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

bool showInBoxIfConsoleCloses(const std::string& title, const std::string& text, bool isError)
{
    const HWND console = desktopConsole();
    if (console == nullptr)
        return false;
    ShowWindow(console, SW_HIDE);
    std::string shown = text;
    while (!shown.empty() && shown.back() == '\n')
        shown.pop_back();
    MessageBoxW(nullptr, toWide(shown).c_str(), toWide(title).c_str(),
                MB_OK | MB_SETFOREGROUND | (isError ? MB_ICONERROR : MB_ICONINFORMATION));
    return true;
}

}  // namespace platform
