// The first frame the viewer makes of the default scene, rendered with the
// viewer's own projection, start camera and scene pass: ground fills the view
// below the horizon, sky shows above the far ridges, and the picture has the
// variety of a landscape rather than a flat fill.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include <GL/gl.h>
#include <GL/glu.h>

#include "camera/flyCamera.h"
#include "mesh/loadMesh.h"
#include "platform/platform.h"
#include "render/drawScene.h"
#include "shell/frmMain.h"
#include "shell/glSettings.h"
#include "tests/demo/sngtoolRun.h"
#include "tests/mesh/meshFolder.h"
#include "tests/support/glContext.h"

namespace {

constexpr int kOverlayRows = 40;  // the overlay's text sits in these bottom rows

bool isBackground(const unsigned char* p)
{
    return std::abs(p[0] - 25.5) <= 1.5 && std::abs(p[1] - 51) <= 1 && std::abs(p[2] - 127.5) <= 1.5;
}

TEST(DemoPicture, TheStartViewShowsGroundBelowTheHorizonAndSkyAboveTheRidges)
{
    MeshFolder folder;
    const ToolRun run = runSngtool({"demo", folder.path()});
    ASSERT_EQ(run.status, 0) << run.errors;
    MeshArrays mesh;
    loadMesh(folder.path(), mesh);

    TestGlContext context;
    platform::initBitmapFont();
    setFixedGlState();
    CameraState camera = startCamera();
    const int32_t noKeys[256] = {};
    const LookAt view = moveCamera(camera, noKeys, 0);
    setupProjection(double(context.width()) / context.height());
    gluLookAt(view.eyeX, view.eyeY, view.eyeZ, view.centreX, view.centreY, view.centreZ, view.upX, view.upY,
              view.upZ);
    glMatrixMode(GL_MODELVIEW);
    drawScene(mesh, 0.0);
    const std::vector<unsigned char> pixels = context.readBackBuffer();

    // The horizon of the eye's height lies tan(pitch) / tan(30 degrees) of the
    // half height below the centre; the ground should cover everything under it.
    const double pitch = std::atan(std::sin(double(camera.pitch)));
    const int horizonRow = int(context.height() / 2.0 * (1 - std::tan(pitch) / std::tan(M_PI / 6)));
    size_t groundPixels = 0, groundBackground = 0, topPixels = 0, topBackground = 0;
    std::set<int> colours;
    for (int y = kOverlayRows; y < context.height(); ++y)
        for (int x = 0; x < context.width(); ++x) {
            const unsigned char* p = &pixels[(size_t(y) * context.width() + x) * 3];
            const bool background = isBackground(p);
            if (y < horizonRow - 5) {
                ++groundPixels;
                groundBackground += background;
            } else if (y > context.height() * 0.85) {
                ++topPixels;
                topBackground += background;
            }
            colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        }
    EXPECT_LT(double(groundBackground) / groundPixels, 0.001) << "the ground has holes below the horizon";
    EXPECT_GT(double(topBackground) / topPixels, 0.5) << "the sky should show above the ridges";
    EXPECT_GT(colours.size(), 300u) << "a landscape has more shades than this";
}

}  // namespace
