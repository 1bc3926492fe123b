// Hidden-window GL contexts for the GL tests.
#include "tests/support/glContext.h"

#include <stdexcept>

#include <GL/gl.h>

#include "shell/glSettings.h"

// Opens a window, gives it the viewer's pixel format, then creates a context and makes it current,
// in that order, so that tests can draw and read the pixels back, and throws when one of these
// steps fails.
TestGlContext::TestGlContext(int clientWidth, int clientHeight)
    : window_(platform::openWindow("sngview test")), width_(clientWidth), height_(clientHeight)
{
    const platform::PixelFormatDescriptor pfd = requestedPixelFormat();
    const int format = window_->choosePixelFormat(pfd);
    if (format == 0 || !window_->setPixelFormat(format, pfd))
        throw std::runtime_error("no pixel format for the test context");
    const platform::ContextHandle context = window_->createContext();
    if (context == nullptr || !window_->makeCurrent(context))
        throw std::runtime_error("no GL context for the test");
    // No window manager frames it in the GL tests, so outer size is client size.
    window_->moveWindow(0, 0, clientWidth, clientHeight);
    glViewport(0, 0, clientWidth, clientHeight);
    glReadBuffer(GL_BACK);
    // Rows are packed without padding: 646 pixels take 1938 bytes, which the default alignment of
    // 4 would stretch to 1940, more than readBackBuffer allows for.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

TestGlContext::~TestGlContext()
{
    // Lets go of the context while window_ still exists; members are destroyed after this body.
    window_->makeCurrent(nullptr);
}

std::vector<unsigned char> TestGlContext::readBackBuffer() const
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width_) * height_ * 3);
    glFinish();
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
