// Viewport and projection follow the client area.
#include <cmath>

#include <GL/gl.h>
#include <GL/glu.h>

#include "shell/frmMain.h"

void setupProjection(double aspectRatio)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, aspectRatio, 0.1, 10000.0);
}

void frmMain::resized()
{
    if (window_.isMinimized())
        return;
    const platform::ClientSize size = window_.clientSize();
    // A client area dragged down to no height keeps the previous aspect
    // ratio: the camera rebuilds the projection from it every frame.
    if (size.height > 0 && size.width > 0)
        aspectRatio = static_cast<double>(size.width) / static_cast<double>(size.height);
    glViewport(0, 0, static_cast<GLsizei>(std::nearbyint(size.width)),
               static_cast<GLsizei>(std::nearbyint(size.height)));
    setupProjection(aspectRatio);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
