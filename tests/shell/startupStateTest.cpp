// The real program's startup on the real window: the fixed GL state, the
// pixel format actually obtained, and the viewport and projection the first
// placement set, read back with glGet before the first frame and again after
// two frames (the scene pass and the overlay must leave the fixed state alone).
#include <algorithm>
#include <memory>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "shell/frmMain.h"
#include "tests/shell/projectionOracle.h"
#include "tests/shell/scriptedHost.h"

namespace {

// Plain copies of the GL values, so the expectations can run after the window and its context are
// gone.
struct GlSnapshot {
    GLfloat clearColor[4];
    GLint shadeModel, depthFunc, cullFaceMode, frontFace;
    GLboolean depthTest, cullFace, lighting, blend, texture1d, texture2d, fog;
    GLdouble depthClear;
    GLfloat depthRange[2];
    GLboolean doubleBuffer, rgbaMode;
    GLint redBits, greenBits, blueBits, alphaBits, depthBits, stencilBits;
    GLint viewport[4];
    GLdouble projection[16];
    platform::ClientSize client;
};

// The context must be current on the calling thread, since glGet and glIsEnabled read whichever
// context is current there.
GlSnapshot takeSnapshot(const platform::Window& window)
{
    // Zeroed first because a glGet that GL refuses writes nothing: redBits, say, would then read 0
    // and fail its check instead of holding garbage.
    GlSnapshot s{};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clearColor);
    glGetIntegerv(GL_SHADE_MODEL, &s.shadeModel);
    glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
    glGetIntegerv(GL_CULL_FACE_MODE, &s.cullFaceMode);
    glGetIntegerv(GL_FRONT_FACE, &s.frontFace);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    s.cullFace = glIsEnabled(GL_CULL_FACE);
    s.lighting = glIsEnabled(GL_LIGHTING);
    s.blend = glIsEnabled(GL_BLEND);
    s.texture1d = glIsEnabled(GL_TEXTURE_1D);
    s.texture2d = glIsEnabled(GL_TEXTURE_2D);
    s.fog = glIsEnabled(GL_FOG);
    glGetDoublev(GL_DEPTH_CLEAR_VALUE, &s.depthClear);
    glGetFloatv(GL_DEPTH_RANGE, s.depthRange);
    glGetBooleanv(GL_DOUBLEBUFFER, &s.doubleBuffer);
    glGetBooleanv(GL_RGBA_MODE, &s.rgbaMode);
    glGetIntegerv(GL_RED_BITS, &s.redBits);
    glGetIntegerv(GL_GREEN_BITS, &s.greenBits);
    glGetIntegerv(GL_BLUE_BITS, &s.blueBits);
    glGetIntegerv(GL_ALPHA_BITS, &s.alphaBits);
    glGetIntegerv(GL_DEPTH_BITS, &s.depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &s.stencilBits);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetDoublev(GL_PROJECTION_MATRIX, s.projection);
    // Read together with the viewport, so the two describe the same moment even if the window is
    // resized later.
    s.client = window.clientSize();
    return s;
}

// The real window, except that termination is recorded instead of ending the
// test, and the GL state is read at chosen pumps, the last of which presses Esc.
class ObservedWindow final : public platform::Window {
public:
    // The list must not be empty and its largest index must come last: processEvents() takes
    // back() as the pump at which to press Esc.
    explicit ObservedWindow(std::vector<size_t> snapshotPumps)
        : inner_(platform::openWindow(kWindowTitle)), snapshotPumps_(std::move(snapshotPumps)) {}

    std::vector<GlSnapshot> snapshots;
    int terminatedWith = -1;

    void setEventHandler(platform::WindowEvents* handler) override
    {
        // The handler is kept here as well as passed on: the real window sends it the real events,
        // and this wrapper uses its own pointer to send Esc.
        handler_ = handler;
        inner_->setEventHandler(handler);
    }
    int choosePixelFormat(const platform::PixelFormatDescriptor& pfd) override
    {
        return inner_->choosePixelFormat(pfd);
    }
    bool setPixelFormat(int format, const platform::PixelFormatDescriptor& pfd) override
    {
        return inner_->setPixelFormat(format, pfd);
    }
    platform::ContextHandle createContext() override { return inner_->createContext(); }
    bool makeCurrent(platform::ContextHandle context) override { return inner_->makeCurrent(context); }
    void deleteContext(platform::ContextHandle context) override { inner_->deleteContext(context); }
    void moveWindow(int x, int y, int w, int h) override { inner_->moveWindow(x, y, w, h); }
    void show() override { inner_->show(); }
    void refresh() override { inner_->refresh(); }
    void processEvents() override
    {
        // Real events go first, so a resize that arrives in this pump is already handled when the
        // snapshot is taken.
        inner_->processEvents();
        // Pumps count from 0. With the list {0, 2}, pump 0 is read before the first frame, pump 1
        // passes without a reading, and pump 2 is read after two frames and then presses Esc.
        const size_t pump = pumps_++;
        if (std::find(snapshotPumps_.begin(), snapshotPumps_.end(), pump) != snapshotPumps_.end())
            snapshots.push_back(takeSnapshot(*inner_));
        // With >= rather than ==, Esc is sent again on each later pump should the loop run on. The
        // snapshot comes before it, so the key press cannot affect what was read.
        if (pump >= snapshotPumps_.back())
            handler_->keyDown(27);
    }
    void swapBuffers() override { inner_->swapBuffers(); }
    platform::ClientSize clientSize() const override { return inner_->clientSize(); }
    bool isMinimized() const override { return inner_->isMinimized(); }
    // Not forwarded, because ending the process here would take the test run with it. The status
    // stays -1 if the program never asks to terminate.
    void terminateProgram(int status) override { terminatedWith = status; }

private:
    std::unique_ptr<platform::Window> inner_;
    std::vector<size_t> snapshotPumps_;
    platform::WindowEvents* handler_ = nullptr;
    size_t pumps_ = 0;
};

void expectFixedState(const GlSnapshot& s)
{
    // 0.1, 0.2 and 0.5 go through single precision in GL, so they are compared as floats within a
    // few units in the last place. The depth values 0 and 1 further down are exact in binary and
    // are compared with plain equality.
    EXPECT_FLOAT_EQ(s.clearColor[0], 0.1f);
    EXPECT_FLOAT_EQ(s.clearColor[1], 0.2f);
    EXPECT_FLOAT_EQ(s.clearColor[2], 0.5f);
    EXPECT_FLOAT_EQ(s.clearColor[3], 0.0f);
    EXPECT_EQ(s.shadeModel, GL_SMOOTH);
    EXPECT_TRUE(s.depthTest);
    EXPECT_EQ(s.depthFunc, GL_LEQUAL);
    EXPECT_TRUE(s.cullFace);
    // Culling GL_FRONT with GL_CCW as the front face drops triangles whose corners run
    // counterclockwise on screen and draws the clockwise ones. Changing just one of the two
    // settings would turn the visible side around.
    EXPECT_EQ(s.cullFaceMode, GL_FRONT);
    EXPECT_EQ(s.frontFace, GL_CCW);
    EXPECT_FALSE(s.lighting);
    EXPECT_FALSE(s.blend);
    EXPECT_FALSE(s.texture1d);
    EXPECT_FALSE(s.texture2d);
    EXPECT_FALSE(s.fog);
    EXPECT_EQ(s.depthClear, 1.0);
    EXPECT_EQ(s.depthRange[0], 0.0f);
    EXPECT_EQ(s.depthRange[1], 1.0f);
}

class RealStartup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp() keeps the test body from running, so no window is opened without a
        // display.
        if (!haveDisplay())
            GTEST_SKIP() << "no display";
    }

    struct Run {
        std::vector<GlSnapshot> snapshots;
        int terminatedWith;
        double aspectRatio;
    };

    // The real program on the real window and clock, reading the GL state at
    // `snapshotPumps` and pressing Esc at the last of them.
    static Run startAndObserve(std::vector<size_t> snapshotPumps)
    {
        // Locals are destroyed in reverse order, so the form goes first, while the clock, the
        // window and the folder it was given still exist. Keep the form last.
        TriangleFolder folder;
        ObservedWindow window(std::move(snapshotPumps));
        auto clock = platform::systemClock();
        frmMain form(window, *clock, folder.path());

        // The frame loop runs inside this call, so it comes back only after the loop has ended;
        // all snapshots are taken by then.
        form.load();

        return {window.snapshots, window.terminatedWith, form.aspectRatio};
    }
};

TEST_F(RealStartup, SetsTheFixedStateAndKeepsItAcrossFrames)
{
    const Run run = startAndObserve({0, 2});

    EXPECT_EQ(run.terminatedWith, 0);
    // Stops the test here if startup gave fewer snapshots, since the indexing below would
    // otherwise read past the end of the vector.
    ASSERT_EQ(run.snapshots.size(), 2u);
    {
        // Each trace lasts until its block closes, so a failure in the shared checks names the
        // snapshot it came from.
        SCOPED_TRACE("after startup");
        expectFixedState(run.snapshots[0]);
    }
    {
        SCOPED_TRACE("after two frames");
        expectFixedState(run.snapshots[1]);
    }
}

TEST_F(RealStartup, ObtainsTheRequestedPixelFormat)
{
    const Run run = startAndObserve({0});

    ASSERT_EQ(run.snapshots.size(), 1u);
    const GlSnapshot& s = run.snapshots[0];
    EXPECT_TRUE(s.doubleBuffer);
    EXPECT_TRUE(s.rgbaMode);
    EXPECT_EQ(s.redBits, 8);
    EXPECT_EQ(s.greenBits, 8);
    EXPECT_EQ(s.blueBits, 8);
    EXPECT_EQ(s.alphaBits, 8);
    // A pixel format may offer more depth bits than were asked for, so 24 is a lower bound, while
    // the colour, alpha and stencil sizes must match exactly.
    EXPECT_GE(s.depthBits, 24);
    EXPECT_EQ(s.stencilBits, 8);
}

// The placement's resize ran with the context current: before the first
// frame the viewport covers the client area and the projection is the
// 60-degree perspective of its aspect ratio.
TEST_F(RealStartup, PlacementSetsViewportAndProjection)
{
    const Run run = startAndObserve({0});

    ASSERT_EQ(run.snapshots.size(), 1u);
    const GlSnapshot& s = run.snapshots[0];
    ASSERT_GT(s.client.width, 0);
    // A zero height would make the division below meaningless, so the test ends here instead.
    ASSERT_GT(s.client.height, 0);
    // The cast makes the division run in double precision; a quotient rounded to float would miss
    // the tolerance of EXPECT_DOUBLE_EQ.
    const double aspect = static_cast<double>(s.client.width) / s.client.height;
    EXPECT_DOUBLE_EQ(run.aspectRatio, aspect);
    EXPECT_EQ(std::vector<GLint>(s.viewport, s.viewport + 4),
              (std::vector<GLint>{0, 0, static_cast<GLint>(s.client.width),
                                  static_cast<GLint>(s.client.height)}));
    // For a client area of 646 by 482 the ratio is about 1.3402; element 5 is then 1 / tan(30
    // degrees), about 1.7321, and element 0 is that divided by the ratio, about 1.2923.
    expectMatrixNear(s.projection, viewerPerspective(aspect));
}

}  // namespace
