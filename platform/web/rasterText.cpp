// The bitmap text of GL 1.1 that WebGL's fixed-function emulation lacks:
// glRasterPos2f, glBitmap and freeglut's glutBitmapCharacter with its 9x15
// font. The raster position is worked out as GL defines it, from the current
// matrices and viewport; a bitmap's set bits become one-pixel squares at the
// very pixels GL's glBitmap writes, in the current colour, so the overlay is
// the desktop's pixel for pixel.
#include <cmath>
#include <vector>

#include <GL/glut.h>
#include <GL/gl.h>

#include "platform/platform.h"
#include "platform/web/fixed9x15.h"

extern "C" {

// Its address names the font, as freeglut's header has it.
void* glutBitmap9By15 = nullptr;

}  // extern "C"

namespace {

// GL's current raster position, in window coordinates.
struct RasterPosition {
    GLfloat x = 0, y = 0;
    bool valid = false;
};

RasterPosition raster;

// out = m * in, m in GL's column-major order.
void transform(const GLfloat (&m)[16], const double (&in)[4], double (&out)[4])
{
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
}

bool bitSet(const GLubyte* row, int column)
{
    return (row[column / 8] & (0x80 >> (column % 8))) != 0;
}

// Two triangles covering the pixels from x0 to x1 (exclusive) in row y,
// wound clockwise on the screen, so the viewer's culling of
// counter-clockwise faces keeps them.
void addRun(std::vector<GLfloat>& corners, int x0, int x1, int y)
{
    const GLfloat left = static_cast<GLfloat>(x0), right = static_cast<GLfloat>(x1);
    const GLfloat bottom = static_cast<GLfloat>(y), top = static_cast<GLfloat>(y + 1);
    const GLfloat triangles[12] = {left, bottom, left, top, right, top, left, bottom, right, top, right, bottom};
    corners.insert(corners.end(), triangles, triangles + 12);
}

// Draws the set bits of a bitmap whose lower left corner lies at window
// pixel (left, bottom); rows run bottom to top, bits most significant first.
void drawBits(int left, int bottom, int width, int height, int rowBytes, const GLubyte* bits)
{
    static std::vector<GLfloat> corners;
    corners.clear();
    for (int row = 0; row < height; ++row) {
        const GLubyte* line = bits + row * rowBytes;
        for (int column = 0; column < width;) {
            if (!bitSet(line, column)) {
                ++column;
                continue;
            }
            int end = column;
            while (end < width && bitSet(line, end))
                ++end;
            addRun(corners, left + column, left + end, bottom + row);
            column = end;
        }
    }
    if (corners.empty())
        return;

    // Window coordinates for the squares, both matrices given back after.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, corners.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(mode));
}

}  // namespace

extern "C" {

void glRasterPos2f(GLfloat x, GLfloat y)
{
    GLfloat modelView[16], projection[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    const double object[4] = {x, y, 0, 1};
    double eye[4], clip[4];
    transform(modelView, object, eye);
    transform(projection, eye, clip);
    // Valid inside the clip volume, its boundary included.
    const double w = clip[3];
    raster.valid = std::fabs(clip[0]) <= w && std::fabs(clip[1]) <= w && std::fabs(clip[2]) <= w && w > 0;
    if (!raster.valid)
        return;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    raster.x = static_cast<GLfloat>(viewport[0] + (clip[0] / w + 1) * viewport[2] / 2);
    raster.y = static_cast<GLfloat>(viewport[1] + (clip[1] / w + 1) * viewport[3] / 2);
}

void glBitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove,
              const GLubyte* bitmap)
{
    if (!raster.valid)
        return;
    if (width > 0 && height > 0 && bitmap != nullptr) {
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        const int rowBytes = ((width + 7) / 8 + alignment - 1) / alignment * alignment;
        drawBits(static_cast<int>(std::floor(raster.x - xorig)), static_cast<int>(std::floor(raster.y - yorig)),
                 width, height, rowBytes, bitmap);
    }
    raster.x += xmove;
    raster.y += ymove;
}

void glutBitmapCharacter(void* font, int character)
{
    if (font != &glutBitmap9By15 || character < 1 || character > 255)
        return;
    const GLubyte* face = fixed9x15::glyphs[character];
    // The glyphs' rows are packed to whole bytes.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBitmap(face[0], fixed9x15::height, fixed9x15::xOrigin, fixed9x15::yOrigin, face[0], 0, face + 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

}  // extern "C"

namespace platform {

// The font is part of the program: nothing to start.
void initBitmapFont() {}

}  // namespace platform
