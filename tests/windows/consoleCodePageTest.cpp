// sngtool sets the console it shares with the user's shell to UTF-8 while it
// runs; the shell gets its own code page back however sngtool ends: a normal
// exit, an error, Ctrl+C (whose default handling skips the C runtime's exit
// handlers).
#include <windows.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/tempFolder.h"
#include "tests/windows/programRun.h"
#include "platform/win32/wideText.h"

namespace {

constexpr DWORD kWait = 60000;  // ms
constexpr UINT kUsersCodePage = 850;

class SharedConsole : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(makeOwnConsole());
        ASSERT_TRUE(SetConsoleOutputCP(kUsersCodePage));
    }

    const std::wstring sngtool = builtProgram("tools/sngtool/sngtool.exe");
};

TEST_F(SharedConsole, GetsItsCodePageBackWhenSngtoolEnds)
{
    const struct {
        std::vector<std::wstring> arguments;
        DWORD status;
    } cases[] = {
        {{L"--help"}, 0},
        {{L"info", L"C:\\no such folder"}, 1},
        {{L"convert"}, 2},
    };
    for (const auto& run : cases) {
        ProgramRun tool(sngtool, run.arguments, 0, false);
        EXPECT_EQ(tool.waitForExit(kWait), run.status) << platform::toUtf8(run.arguments[0]) << ": " << tool.stderrText();
        EXPECT_EQ(GetConsoleOutputCP(), kUsersCodePage) << "after " << platform::toUtf8(run.arguments[0]);
    }
}

// The test itself lives on through the Ctrl+C it sends to its console.
BOOL WINAPI keepRunning(DWORD)
{
    return TRUE;
}

TEST_F(SharedConsole, GetsItsCodePageBackWhenCtrlCEndsSngtool)
{
    ASSERT_TRUE(SetConsoleCtrlHandler(keepRunning, TRUE));
    // Writing the default scene takes seconds: long enough to be broken into
    // once sngtool has set UTF-8.
    TempFolder folder;
    ProgramRun tool(sngtool, {L"demo", platform::toWide(folder.path())}, 0, false);
    for (int wait = 0; wait < 600 && GetConsoleOutputCP() != CP_UTF8; ++wait)
        Sleep(10);
    ASSERT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8)) << "sngtool did not set UTF-8";
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
    // Windows ends it with STATUS_CONTROL_C_EXIT, Wine with 0.
    EXPECT_NE(tool.waitForExit(kWait), STILL_ACTIVE);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(folder / "Vertices.sng")))
        << "Ctrl+C did not end sngtool: " << tool.stderrText();
    EXPECT_EQ(GetConsoleOutputCP(), kUsersCodePage);
}

}  // namespace
