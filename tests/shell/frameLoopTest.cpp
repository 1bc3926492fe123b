// The frame loop and its two ways out, driven through the real frmMain::load()
// by a scripted window and clock: Esc counts only while held at a loop test,
// a close stops all frame work at once, and the context is given back before
// the program ends.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/frmMain.h"
#include "tests/shell/scriptedHost.h"

namespace {

constexpr int16_t kEsc = 27;
constexpr int16_t kW = 87;

class ShellHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveDisplay())
            GTEST_SKIP() << "no display";
    }

    Timeline timeline;
    ScriptedWindow window{timeline};
    ScriptedClock clock{timeline};
};

struct LoopCase {
    const char* name;
    std::vector<HostEvent> duringStartup;
    std::vector<std::vector<HostEvent>> pumps;
    const char* timeline;  // what the host saw, see Timeline
};

class FrameLoop : public ShellHost, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(FrameLoop, RunsFramesUntilEscIsHeldAtATestOrTheWindowCloses)
{
    const LoopCase& c = GetParam();
    window.duringStartup = c.duringStartup;
    window.pumps = c.pumps;
    TriangleFolder folder;
    frmMain form(window, clock, folder.path());

    form.load();

    EXPECT_EQ(timeline.text(), c.timeline);
    EXPECT_EQ(window.terminatedWith(), 0);
    EXPECT_FALSE(window.contextCurrent());
    // Startup ran to its end whichever way the loop was left.
    EXPECT_EQ(form.mesh.numVerts, TriangleFolder::kVertexCount);
    EXPECT_TRUE(window.resizesSawContext());
    EXPECT_GT(form.aspectRatio, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameLoop, ::testing::Values(
    // Held when the loop is first reached: not one frame.
    LoopCase{"EscHeldAtTheFirstTest", {pressKey(kEsc)}, {},
             "create current release delete exit(0)"},
    // Pressed and released in one pump: the next test sees 0 and goes on.
    LoopCase{"EscTappedWithinOnePump", {},
             {{pressKey(kEsc), releaseKey(kEsc)}, {}, {closeWindow()}},
             "create current pump clock swap pump clock swap pump release delete exit(0)"},
    // Pressed in a pump and still held: that frame completes, then the loop ends.
    LoopCase{"EscPressedAndHeld", {}, {{}, {pressKey(kEsc)}},
             "create current pump clock swap pump clock swap release delete exit(0)"},
    // Released in a later pump than its press: the press already ended the loop.
    LoopCase{"EscPressedThenReleasedNextPump", {}, {{pressKey(kEsc)}, {releaseKey(kEsc)}},
             "create current pump clock swap release delete exit(0)"},
    // Closed in a pump: nothing of that frame runs.
    LoopCase{"CloseDuringAPump", {}, {{}, {}, {closeWindow()}},
             "create current pump clock swap pump clock swap pump release delete exit(0)"},
    // Closed with Esc held: the close wins at the test after the pump.
    LoopCase{"CloseWithEscHeld", {}, {{pressKey(kEsc), closeWindow()}},
             "create current pump release delete exit(0)"},
    // Closed while startup was placing the window: startup still finishes,
    // and the loop's first test ends it.
    LoopCase{"CloseDuringStartup", {closeWindow()}, {},
             "create current release delete exit(0)"}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

// The close pump leaves the camera exactly as the last frame left it: no
// moveAround after it, even with a key held that moves it every frame.
TEST_F(ShellHost, NoCameraMoveAfterTheClosePump)
{
    TriangleFolder folder;
    frmMain form(window, clock, folder.path());
    std::vector<CameraState> atPump;
    window.beforePump = [&](size_t) { atPump.push_back(form.camera); };
    window.pumps = {{pressKey(kW)}, {}, {closeWindow()}};

    form.load();

    ASSERT_EQ(atPump.size(), 3u);
    // W moved the camera in the frames before the close...
    EXPECT_NE(atPump[1].eyePos.x, atPump[2].eyePos.x);
    // ...and nothing moved it after.
    EXPECT_EQ(form.camera.eyePos.x, atPump[2].eyePos.x);
    EXPECT_EQ(form.camera.eyePos.z, atPump[2].eyePos.z);
    EXPECT_EQ(form.camera.moveSpeed, atPump[2].moveSpeed);
}

// A load event after the close returns at once: no context, no mesh load
// (the folder is empty, so a load would fail), no loop, no termination.
TEST_F(ShellHost, LoadAfterCloseDoesNothing)
{
    TempFolder folder;  // no mesh files
    frmMain form(window, clock, folder.path());
    form.exitRequested = true;
    window.pumps = {{closeWindow()}};

    form.load();

    EXPECT_TRUE(timeline.empty()) << timeline.text();
    EXPECT_EQ(window.pumpsDone(), 0u);
    EXPECT_EQ(window.terminatedWith(), -1);
    EXPECT_EQ(form.mesh.numVerts, 0);
    EXPECT_EQ(form.hRC, nullptr);
    EXPECT_EQ(form.aspectRatio, 0.0);
}

struct FailureCase {
    const char* name;
    void (*stage)(ScriptedWindow&);
    const char* reason;  // what the message must name
};

class StartupFailure : public ShellHost, public ::testing::WithParamInterface<FailureCase> {};

// A pixel format or context that cannot be had ends startup with a one-line
// reason, before the window is shown and before any frame.
TEST_P(StartupFailure, EndsStartupWithAClearReason)
{
    GetParam().stage(window);
    TriangleFolder folder;
    frmMain form(window, clock, folder.path());

    try {
        form.load();
        FAIL() << "startup went on";
    } catch (const platform::StartupError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    EXPECT_EQ(window.pumpsDone(), 0u);
    EXPECT_EQ(window.terminatedWith(), -1);
    EXPECT_EQ(form.mesh.numVerts, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartupFailure, ::testing::Values(
    FailureCase{"NoPixelFormat", [](ScriptedWindow& w) { w.pixelFormatToChoose = 0; },
                "no pixel format"},
    FailureCase{"PixelFormatRefused", [](ScriptedWindow& w) { w.pixelFormatAccepted = false; },
                "cannot set the pixel format"},
    FailureCase{"NoContext", [](ScriptedWindow& w) { w.contextCreated = false; },
                "cannot create an OpenGL context"},
    FailureCase{"ContextNotCurrent", [](ScriptedWindow& w) { w.contextMadeCurrent = false; },
                "cannot make the OpenGL context current"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
