// Startup, the frame loop and shutdown of frmMain.
#include "shell/frmMain.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "mesh/loadMesh.h"
#include "render/drawScene.h"

using platform::StartupError;

namespace {

constexpr int kOuterWidth = 648;
constexpr int kOuterHeight = 507;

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
    glCullFace(GL_FRONT);
}

}  // namespace

frmMain::frmMain(platform::Window& window, platform::Clock& clockSource, std::string meshFolder)
    : window_(window), clockSource_(clockSource), meshFolder_(std::move(meshFolder))
{
    window_.setEventHandler(this);
}

void frmMain::load()
{
    if (exitRequested)
        return;
    startup();
    frameLoop();
    shutdown();
}

void frmMain::startup()
{
    pfd = requestedPixelFormat();
    pixelFormat = window_.choosePixelFormat(pfd);
    if (pixelFormat == 0)
        throw StartupError("no pixel format with double-buffered 8-bit RGBA, 24-bit depth and 8-bit stencil");
    if (!window_.setPixelFormat(pixelFormat, pfd))
        throw StartupError("cannot set the pixel format on the window");
    hRC = window_.createContext();
    if (hRC == nullptr)
        throw StartupError("cannot create an OpenGL context");
    if (!window_.makeCurrent(hRC))
        throw StartupError("cannot make the OpenGL context current");
    platform::initBitmapFont();
    window_.moveWindow(0, 0, kOuterWidth, kOuterHeight);
    window_.show();
    window_.refresh();
    setFixedGlState();
    loadMesh(meshFolder_, mesh);
    camera = startCamera();
}

void frmMain::frameLoop()
{
    while (keys[kKeyEscape] == 0 && !exitRequested) {
        window_.processEvents();
        if (exitRequested)
            break;
        updateFps();
        moveAround();
        drawScene();
    }
}

void frmMain::shutdown()
{
    window_.makeCurrent(nullptr);
    window_.deleteContext(hRC);
    window_.terminateProgram(0);
}

void frmMain::closed()
{
    exitRequested = true;
}

void frmMain::updateFps()
{
    ::updateFps(clock, clockSource_);
}

void frmMain::moveAround()
{
    const LookAt view = moveCamera(camera, keys, timeElapsed(clock));
    setupProjection(aspectRatio);
    gluLookAt(view.eyeX, view.eyeY, view.eyeZ, view.centreX, view.centreY, view.centreZ,
              view.upX, view.upY, view.upZ);
    glMatrixMode(GL_MODELVIEW);
}

void frmMain::drawScene()
{
    ::drawScene(mesh, clock.fps);
    window_.swapBuffers();
}
