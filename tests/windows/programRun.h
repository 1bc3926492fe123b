// The project's programs started by a test the ways Windows starts them:
// from Explorer (a console of their own, or none for a windowed program) or
// from a console they share; and the windows they show.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A program of the build, by its path from the build folder
// ("tools/sngtool/sngtool.exe").
std::wstring builtProgram(const std::string& fromBuildFolder);

class ProgramRun {
public:
    // Starts `program` with `arguments`. `flags` are CreateProcessW's
    // (CREATE_NEW_CONSOLE: as Explorer starts a console program). With
    // `noStandardHandles` it gets none, as a windowed program started from
    // the desktop; otherwise it shares this process's console, if any, and
    // its stderr goes to a file that stderrText() reads.
    ProgramRun(const std::wstring& program, const std::vector<std::wstring>& arguments, DWORD flags,
               bool noStandardHandles);
    ~ProgramRun();  // ends the program if it still runs
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    DWORD processId() const { return process_.dwProcessId; }
    // The exit status, or STILL_ACTIVE when it has not ended within `ms`.
    DWORD waitForExit(DWORD ms);
    std::string stderrText() const;

    // The first visible top-level window of this program with the class
    // (and title, unless null), waiting up to `ms` for it; null when none came.
    HWND waitForWindow(const wchar_t* windowClass, const wchar_t* title, DWORD ms) const;

private:
    PROCESS_INFORMATION process_{};
    std::wstring stderrFile_;
};

// Gives this test program a console of its own, as a shell has, for the
// programs it starts to share; its output stays where it went.
// Returns false when none could be made.
bool makeOwnConsole();

// The first visible top-level window of the class, of any program, waiting
// up to `ms` for it; null when none came.
HWND waitForAnyWindow(const wchar_t* windowClass, DWORD ms);

// A window's title or a control's text.
std::wstring windowText(HWND window);

// The text of a message box (its static control).
std::wstring messageBoxText(HWND box);
