// Start-view rendering for the conversion tests. The camera is set from the
// start values the viewer documents, not from its camera code.
#include "tests/tools/startViewRender.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <GL/gl.h>
#include <GL/glu.h>

#include "platform/platform.h"
#include "render/drawScene.h"
#include "shell/glSettings.h"

namespace {

// Draws a mesh from one fixed camera and turns the frame read back into numbers a test can
// compare. One path goes through the viewer's own drawScene, and its pixels are then measured for
// coverage, colours and brightness. The other draws the triangles itself in two flat colours, to
// count which side of them is seen. Both paths place the camera with the same function and leave
// their GL settings on the context.
constexpr unsigned char kBackground[3] = {26, 51, 128};  // clear colour 0.1, 0.2, 0.5

// The view goes into the projection matrix together with the perspective. The modelview matrix is
// left selected but not reset, so a caller that needs identity there must load it.
void setStartCamera(const TestGlContext& context)
{
    const double eyeX = 982.6245f, eyeY = 24.0f, eyeZ = -2327.377f;
    // Both angles are radians, many turns included: the pitch is 0.15 short of 14 full turns back,
    // so its sine is about 0.15 and the camera looks slightly up. The direction comes to about
    // (-0.61, 0.15, 0.79).
    const double yaw = -4.050008f, pitch = -87.81251f;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, double(context.width()) / context.height(), 0.1, 10000.0);
    gluLookAt(eyeX, eyeY, eyeZ, eyeX + std::cos(yaw), eyeY + std::sin(pitch), eyeZ + std::sin(yaw), 0, 1, 0);
    glMatrixMode(GL_MODELVIEW);
}

// One level of tolerance, because 0.1 and 0.5 of 255 are 25.5 and 127.5, which may be rounded
// either way.
bool isBackground(const unsigned char* pixel)
{
    return std::abs(pixel[0] - kBackground[0]) <= 1 && std::abs(pixel[1] - kBackground[1]) <= 1 &&
           std::abs(pixel[2] - kBackground[2]) <= 1;
}

}  // namespace

std::vector<unsigned char> renderAsViewer(TestGlContext& context, const MeshArrays& mesh)
{
    platform::initBitmapFont();  // the overlay's font, as the viewer starts it
    setFixedGlState();
    setStartCamera(context);
    drawScene(mesh, 0.0);
    return context.readBackBuffer();
}

// Expects a full frame of this context, three bytes a pixel with no padding between rows.
Coverage measureCoverage(const TestGlContext& context, const std::vector<unsigned char>& pixels)
{
    Coverage coverage;
    std::set<unsigned> colours;
    std::vector<double> lumas;
    const int width = context.width(), height = context.height();
    for (int y = kOverlayRows; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &pixels[(size_t(y) * width + x) * 3];
            if (isBackground(p))
                continue;
            lumas.push_back(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
            colours.insert(unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2]);
            // The first row past the overlay counts as a border too, so a model that runs on under
            // the text is reported as touching the edge.
            if (x == 0 || x == width - 1 || y == kOverlayRows || y == height - 1)
                coverage.touchesEdge = true;
        }
    }
    coverage.share = double(lumas.size()) / (double(width) * (height - kOverlayRows));
    coverage.distinctColours = int(colours.size());
    // With nothing covered the lumas stay 0; indexing the empty list would be out of bounds.
    if (!lumas.empty()) {
        std::sort(lumas.begin(), lumas.end());
        // For 200 covered pixels these are entries 10 and 190; for a single one both are entry 0.
        coverage.darkLuma = lumas[lumas.size() / 20];
        coverage.brightLuma = lumas[lumas.size() * 19 / 20];
    }
    return coverage;
}

VisibleSides countVisibleSides(TestGlContext& context, const MeshArrays& mesh)
{
    // Two-sided lighting with nothing but emission: the front material
    // (counter-clockwise, GL's default front) shows red, the back green.
    glClearColor(0, 0, 0, 0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    const GLfloat none[4] = {0, 0, 0, 1}, red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
    // With ambient, diffuse and specular black, lights and normals add nothing, and a pixel shows
    // just the emission of the side it belongs to.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    for (GLenum face : {GL_FRONT, GL_BACK}) {
        glMaterialfv(face, GL_AMBIENT, none);
        glMaterialfv(face, GL_DIFFUSE, none);
        glMaterialfv(face, GL_SPECULAR, none);
    }
    glMaterialfv(GL_FRONT, GL_EMISSION, red);
    glMaterialfv(GL_BACK, GL_EMISSION, green);
    setStartCamera(context);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Clears whatever an earlier drawing left in the modelview matrix, which setStartCamera has
    // selected.
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh.vertices.data());
    glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
    glDrawArrays(GL_TRIANGLES, 0, mesh.numVerts);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisable(GL_LIGHTING);

    VisibleSides sides;
    const std::vector<unsigned char> pixels = context.readBackBuffer();
    for (size_t i = 0; i < pixels.size(); i += 3) {
        // Green is the back material, hence the clockwise side. The black background passes
        // neither test and is not counted.
        if (pixels[i + 1] > 128)
            ++sides.clockwise;
        else if (pixels[i] > 128)
            ++sides.counterClockwise;
    }
    return sides;
}
