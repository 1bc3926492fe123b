// Messages of the programs started from the desktop, where no console shows
// them: the viewer's startup error box belongs to the viewer's window (which
// cannot cover it then), and closing that window ends the viewer; sngtool
// started with a console of its own, which closes when it ends (as Explorer
// starts it, also to open a model with it), shows its usage and its errors
// in a box and hides that console while the viewer shows the model, and
// started from a console writes them there as before.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/win32/wideText.h"
#include "tests/support/tempFolder.h"
#include "tests/windows/programRun.h"

namespace {

constexpr DWORD kWait = 30000;  // ms; Wine starts a program in about a second

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(std::filesystem::u8path(path), std::ios::binary) << bytes;
}

std::string text(HWND box)
{
    return platform::toUtf8(messageBoxText(box));
}

TEST(ViewerStartupError, TheBoxBelongsToTheWindowAndClosingTheWindowEndsTheViewer)
{
    // A copy of the viewer beside a mesh without its normals.
    TempFolder folder;
    const std::wstring viewer = platform::toWide(folder / "sngview.exe");
    ASSERT_TRUE(CopyFileW(builtProgram("sngview.exe").c_str(), viewer.c_str(), FALSE));
    writeFile(folder / "Vertices.sng", std::string(36, '\0'));
    writeFile(folder / "Colors.sng", std::string(48, '\0'));

    ProgramRun run(viewer, {}, 0, true);
    const HWND box = run.waitForWindow(L"#32770", L"sngview", kWait);
    ASSERT_NE(box, nullptr) << "no error box (status " << run.waitForExit(0) << ")";
    EXPECT_NE(text(box).find("Normals.sng"), std::string::npos) << text(box);
    const HWND window = run.waitForWindow(L"sngview", nullptr, 0);
    ASSERT_NE(window, nullptr) << "the window was not shown before the mesh was read";
    EXPECT_EQ(GetWindow(box, GW_OWNER), window) << "a box of no window: the viewer's window can cover it";
    EXPECT_FALSE(IsWindowEnabled(window)) << "the window takes input while its box is up";

    // As the taskbar's Close and sngtool view's Ctrl+C close it.
    ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
    EXPECT_EQ(run.waitForExit(kWait), 1u) << "the viewer stays with its box after its window was closed";
}

const std::wstring sngtool = builtProgram("tools/sngtool/sngtool.exe");

// Clicks OK and returns the program's status.
DWORD acknowledge(HWND box, ProgramRun& run)
{
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return run.waitForExit(kWait);
}

TEST(SngtoolFromTheDesktop, ShowsItsUsageInABox)
{
    ProgramRun run(sngtool, {}, CREATE_NEW_CONSOLE, false);
    const HWND box = run.waitForWindow(L"#32770", L"sngtool", kWait);
    ASSERT_NE(box, nullptr) << "no box (status " << run.waitForExit(0) << ")";
    EXPECT_EQ(text(box).rfind("usage: sngtool COMMAND [ARGUMENTS]\n", 0), 0u) << text(box);
    EXPECT_NE(text(box).find("sngtool view MODEL"), std::string::npos) << text(box);
    EXPECT_EQ(acknowledge(box, run), 2u);
}

TEST(SngtoolFromTheDesktop, ShowsWhyAModelOpenedWithItCannotBeViewed)
{
    // A model named alone is viewed: here it cannot be converted.
    TempFolder folder;
    writeFile(folder / "brökèn model.ply", "not a model\n");
    ProgramRun run(sngtool, {platform::toWide(folder / "brökèn model.ply")}, CREATE_NEW_CONSOLE, false);
    const HWND box = run.waitForWindow(L"#32770", L"sngtool", kWait);
    ASSERT_NE(box, nullptr) << "no box (status " << run.waitForExit(0) << ")";
    EXPECT_EQ(text(box).rfind("sngtool view: cannot convert ", 0), 0u) << text(box);
    EXPECT_NE(text(box).find("brökèn model.ply"), std::string::npos) << text(box);
    EXPECT_EQ(acknowledge(box, run), 1u);
}

TEST(SngtoolFromTheDesktop, ViewsAModelOpenedWithItWithItsConsoleHidden)
{
    TempFolder folder;
    const std::wstring installed = platform::toWide(folder / "sngtool.exe");
    ASSERT_TRUE(CopyFileW(sngtool.c_str(), installed.c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(builtProgram("sngview.exe").c_str(), platform::toWide(folder / "sngview.exe").c_str(), FALSE));
    writeFile(folder / "tetrahedron.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n");
    ProgramRun run(installed, {platform::toWide(folder / "tetrahedron.obj")}, CREATE_NEW_CONSOLE, false);
    const HWND viewer = waitForAnyWindow(L"sngview", kWait);
    ASSERT_NE(viewer, nullptr) << "no viewer (status " << run.waitForExit(0) << ")";
    // The console is sngtool's alone: this test sees it by joining it.
    FreeConsole();
    ASSERT_TRUE(AttachConsole(run.processId())) << GetLastError();
    ASSERT_NE(GetConsoleWindow(), nullptr);
    EXPECT_FALSE(IsWindowVisible(GetConsoleWindow())) << "the console stays up beside the viewer";
    FreeConsole();
    ASSERT_TRUE(PostMessageW(viewer, WM_CLOSE, 0, 0));
    EXPECT_EQ(run.waitForExit(kWait), 0u);
}

TEST(SngtoolFromAConsole, WritesItsUsageThereAndShowsNoBox)
{
    ASSERT_TRUE(makeOwnConsole());
    ProgramRun run(sngtool, {}, 0, false);
    const DWORD status = run.waitForExit(kWait);
    EXPECT_EQ(run.waitForWindow(L"#32770", L"sngtool", 0), nullptr) << "a box on a console";
    EXPECT_EQ(status, 2u);
    EXPECT_EQ(run.stderrText().rfind("usage: sngtool COMMAND [ARGUMENTS]", 0), 0u) << run.stderrText();
}

}  // namespace
