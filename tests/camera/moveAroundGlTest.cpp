// frmMain::moveAround on a real context: the projection matrix read back
// must be the 60 degree perspective times the look-at of the camera's new
// state (computed here independently in double), rebuilt from scratch every
// frame, with the model-view matrix selected and left as it was.
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

#include "camera/flyCamera.h"
#include "shell/frmMain.h"
#include "tests/camera/cameraTestKeys.h"
#include "tests/support/glContext.h"
#include "tests/timing/scriptedClock.h"

namespace {

struct ViewCase {
    const char* name;
    double aspectRatio;
    int32_t frameTime;  // ms; steps are this over 10, rounded
    std::vector<int> keys;
    bool fromStart;     // else yaw and pitch below, other fields as at the start
    float yaw, pitch;
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class MoveAroundProjection : public ::testing::TestWithParam<ViewCase> {};

glm::dmat4 readMatrix(GLenum which)
{
    glm::dmat4 m;
    glGetDoublev(which, glm::value_ptr(m));
    return m;
}

TEST_P(MoveAroundProjection, IsPerspectiveTimesLookAtOfTheNewState)
{
    const ViewCase& c = GetParam();
    TestGlContext context;
    ScriptedClock clockSource;
    frmMain form(context.window(), clockSource, "/nonexistent");
    form.camera = startCamera();
    if (!c.fromStart) {
        form.camera.yaw = c.yaw;
        form.camera.pitch = c.pitch;
    }
    form.aspectRatio = c.aspectRatio;
    form.clock.frameTime = c.frameTime;
    const HeldKeys held(c.keys);
    for (int i = 0; i < kKeyTableSize; ++i)
        form.keys[i] = held.table[i];

    CameraState expected = form.camera;
    const int32_t steps = static_cast<int32_t>(std::nearbyint(c.frameTime / 10.0));
    moveCamera(expected, held.table, steps);

    // Leftovers a stale frame might leave: the camera must rebuild from scratch
    // and must not touch the model-view matrix.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScaled(3, 2, 5);
    glMatrixMode(GL_MODELVIEW);
    const glm::dmat4 modelView = glm::translate(glm::dmat4(1.0), glm::dvec3(1, -2, 3));
    glLoadMatrixd(glm::value_ptr(modelView));
    glMatrixMode(GL_PROJECTION);

    form.moveAround();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(sameState(form.camera, toReference(expected)));

    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    const glm::dmat4 modelViewAfter = readMatrix(GL_MODELVIEW_MATRIX);
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(modelViewAfter[col][row], modelView[col][row], 1e-12);

    const glm::dvec3 eye(expected.eyePos.x, expected.eyePos.y, expected.eyePos.z);
    const glm::dvec3 centre = eye + glm::dvec3(std::cos(static_cast<double>(expected.yaw)),
                                               std::sin(static_cast<double>(expected.pitch)),
                                               std::sin(static_cast<double>(expected.yaw)));
    const glm::dmat4 want = glm::perspective(glm::radians(60.0), c.aspectRatio, 0.1, 10000.0) *
                            glm::lookAt(eye, centre, glm::dvec3(0, 1, 0));
    const glm::dmat4 got = readMatrix(GL_PROJECTION_MATRIX);
    for (int col = 0; col < 4; ++col) {
        // GL keeps matrices in float: allow its rounding, scaled to the column.
        double scale = 1;
        for (int row = 0; row < 4; ++row)
            scale = std::fmax(scale, std::fabs(want[col][row]));
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(got[col][row], want[col][row], 2e-6 * scale) << "column " << col << " row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MoveAroundProjection, ::testing::Values(
    ViewCase{"StartViewAtZeroSteps", 646.0 / 482.0, 0, {}, true, 0, 0},
    ViewCase{"FlyingTurningAndRising", 646.0 / 482.0, 16, {keycode::w, keycode::d, keycode::q, keycode::numpadMinus},
             true, 0, 0},
    ViewCase{"TallWindowBackwards", 0.5, 37, {keycode::s, keycode::a, keycode::z}, true, 0, 0},
    ViewCase{"WideWindowUnreducedAngles", 1920.0 / 1080.0, 16, {}, false, 1000.25f, 1.6f},
    ViewCase{"LookingSteeplyDown", 1.0, 64, {keycode::z, keycode::numpadPlus}, false, 0.0f, -1.62f}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

}  // namespace
