// The pixel format request and the fixed GL state of the viewer.
#include "shell/glSettings.h"

#include <GL/gl.h>

platform::PixelFormatDescriptor requestedPixelFormat()
{
    platform::PixelFormatDescriptor pfd;
    pfd.nSize = 40;
    pfd.nVersion = 1;
    pfd.dwFlags = platform::kPfdDrawToWindow | platform::kPfdSupportOpenGL | platform::kPfdDoubleBuffer;
    pfd.iPixelType = platform::kPfdTypeRgba;
    pfd.cColorBits = 32;
    pfd.cAccumBits = 0;
    pfd.cDepthBits = 24;
    pfd.cStencilBits = 8;
    pfd.iLayerType = platform::kPfdMainPlane;
    return pfd;
}

void setFixedGlState()
{
    glClearColor(0.1f, 0.2f, 0.5f, 0.0f);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    // Nothing here calls glFrontFace, so GL's default holds and counter-clockwise triangles count
    // as front faces. Culling those leaves the clockwise ones visible; changing either the winding
    // or this line alone would hide the meshes' visible side.
    glCullFace(GL_FRONT);
}
