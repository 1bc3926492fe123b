// The resize handler against a real GL context: viewport and projection read
// back with glGet and compared with a perspective matrix built by GLM. The
// window is scripted so that minimized states and odd client sizes can be
// staged without a window manager.
#include <cmath>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "shell/frmMain.h"
#include "tests/shell/projectionOracle.h"
#include "tests/shell/scriptedHost.h"
#include "tests/support/glContext.h"

namespace {

struct GlView {
    GLint viewport[4];
    GLdouble projection[16];
    GLdouble modelview[16];
};

GlView readView()
{
    GlView view{};
    glGetIntegerv(GL_VIEWPORT, view.viewport);
    glGetDoublev(GL_PROJECTION_MATRIX, view.projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, view.modelview);
    return view;
}

// A state no resize leaves behind, so that a handler that should do nothing
// and one that rebuilds the same values can be told apart.
void scrambleView()
{
    glViewport(3, 5, 7, 11);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glTranslated(1, 2, 3);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScaled(2, 2, 2);
}

struct ResizeStep {
    float width, height;
    bool minimized;
    double aspectRatio;  // expected afterwards
    GLint viewportWidth, viewportHeight;  // expected when not minimized
};

struct ResizeCase {
    const char* name;
    std::vector<ResizeStep> steps;
};

class Resize : public ::testing::TestWithParam<ResizeCase> {
protected:
    TestGlContext gl;
    Timeline timeline;
    ScriptedWindow window{timeline};
    ScriptedClock clock{timeline};
    frmMain form{window, clock, "/nonexistent"};
};

TEST_P(Resize, ViewportAndProjectionFollowTheClientArea)
{
    for (const ResizeStep& step : GetParam().steps) {
        SCOPED_TRACE(::testing::Message() << step.width << "x" << step.height
                                          << (step.minimized ? " minimized" : ""));
        scrambleView();
        const GlView before = readView();
        const double aspectBefore = form.aspectRatio;
        window.size = {step.width, step.height};
        window.minimized = step.minimized;

        form.resized();

        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        const GlView after = readView();
        ASSERT_TRUE(std::isfinite(form.aspectRatio));
        EXPECT_DOUBLE_EQ(form.aspectRatio, step.aspectRatio);
        if (step.minimized) {
            EXPECT_EQ(form.aspectRatio, aspectBefore);
            EXPECT_EQ(std::vector<GLint>(after.viewport, after.viewport + 4),
                      std::vector<GLint>(before.viewport, before.viewport + 4));
            EXPECT_EQ(std::vector<GLdouble>(after.projection, after.projection + 16),
                      std::vector<GLdouble>(before.projection, before.projection + 16));
            EXPECT_EQ(std::vector<GLdouble>(after.modelview, after.modelview + 16),
                      std::vector<GLdouble>(before.modelview, before.modelview + 16));
            continue;
        }
        EXPECT_EQ(std::vector<GLint>(after.viewport, after.viewport + 4),
                  (std::vector<GLint>{0, 0, step.viewportWidth, step.viewportHeight}));
        expectMatrixNear(after.projection, viewerPerspective(step.aspectRatio));
        expectMatrixNear(after.modelview, glm::dmat4(1.0));
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
    }
}

constexpr double kStartAspect = 646.0 / 482.0;

INSTANTIATE_TEST_SUITE_P(Cases, Resize, ::testing::Values(
    ResizeCase{"FirstPlacement", {{646, 482, false, kStartAspect, 646, 482}}},
    // The field of view is the vertical one whichever side is longer.
    ResizeCase{"WideAndTall", {{1200, 300, false, 4.0, 1200, 300},
                               {300, 900, false, 1.0 / 3.0, 300, 900}}},
    // Minimized (with the size a minimized window reports on either kind of
    // system) changes nothing; restoring rebuilds from the old size.
    ResizeCase{"MinimizeAndRestore", {{646, 482, false, kStartAspect, 646, 482},
                                      {0, 0, true, kStartAspect, 0, 0},
                                      {160, 24, true, kStartAspect, 0, 0},
                                      {646, 482, false, kStartAspect, 646, 482}}},
    ResizeCase{"MaximizeAndRestore", {{646, 482, false, kStartAspect, 646, 482},
                                      {1280, 1001, false, 1280.0 / 1001.0, 1280, 1001},
                                      {646, 482, false, kStartAspect, 646, 482}}},
    // Dragged down to the caption: the previous ratio stays, nothing divides by 0.
    ResizeCase{"ZeroHeight", {{646, 482, false, kStartAspect, 646, 482},
                              {646, 0, false, kStartAspect, 646, 0},
                              {0, 0, false, kStartAspect, 0, 0},
                              {800, 400, false, 2.0, 800, 400}}},
    // Sizes are rounded to the nearest pixel, ties to even, not truncated.
    ResizeCase{"FractionalSizes", {{644.5f, 481.5f, false, 644.5 / 481.5, 644, 482},
                                   {99.75f, 50.25f, false, 99.75 / 50.25, 100, 50}}}),
    [](const ::testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

}  // namespace
