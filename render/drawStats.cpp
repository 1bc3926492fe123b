// The statistics overlay: frame rate at the bottom right and vertex count at
// the bottom left, in white 9x15 bitmap text over the finished scene.
#include <string>

#include <GL/gl.h>
#include <GL/glut.h>

#include "platform/platform.h"
#include "render/drawScene.h"
#include "render/statsText.h"

namespace {

// The bitmap of the zero-size glBitmap moves; with no rows it is never read.
const GLubyte kNoPixels[1] = {0};

void drawText(const std::string& text)
{
    for (const char character : text)
        glutBitmapCharacter(GLUT_BITMAP_9_BY_15, static_cast<unsigned char>(character));
}

}  // namespace

void drawStats(const double& fps, int32_t numVerts)
{
    // Set up the overlay state: both matrices saved, a unit space with x
    // running right and y down from the top-left corner, no depth test so
    // the text lies over the scene.
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 1, 1, 0, -1, 1);
    glDisable(GL_DEPTH_TEST);
    // A raster position takes the current colour for its bitmaps, so the
    // colour comes first.
    glColor3f(1, 1, 1);

    // The corners lie on the clip volume's boundary and count as inside; the
    // moves are in pixels, so both texts keep their offsets at any size.
    glRasterPos2f(1, 1);
    glBitmap(0, 0, 0, 0, -90, 15, kNoPixels);
    // The user's separator does not change while the program runs: it is
    // looked up on the first frame, not on every one.
    static const char separator = platform::decimalSeparator();
    drawText(fpsText(fps, separator));

    glRasterPos2f(0, 1);
    glBitmap(0, 0, 0, 0, 10, 15, kNoPixels);
    drawText(vertsText(numVerts));

    // Restore the scene's state: depth test on (switched on, not restored
    // from a saved value), both matrices back, model-view selected.
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
