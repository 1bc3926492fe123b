// Startup, the frame loop and shutdown of frmMain.
#include "shell/frmMain.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "mesh/loadMesh.h"
#include "render/drawScene.h"
#include "shell/glSettings.h"

using platform::StartupError;

namespace {

// aspectRatio is worked out from clientSize() in resized(), not from these two.
constexpr int kOuterWidth = 648;
constexpr int kOuterHeight = 507;

}  // namespace

frmMain::frmMain(platform::Window& window, platform::Clock& clockSource, std::string meshFolder)
    : window_(window), clockSource_(clockSource), meshFolder_(std::move(meshFolder))
{
    // Events can arrive from here on, before load() runs; closed() and the key handlers then only
    // set fields.
    window_.setEventHandler(this);
}

frmMain::~frmMain()
{
    window_.setEventHandler(nullptr);
}

void frmMain::load()
{
    // A close that came before startup leaves nothing to undo, so this returns without shutdown().
    if (exitRequested)
        return;
    startup();
    // The host runs the frame loop, and shutdown once it has ended.
    window_.runFrameLoop(*this);
}

// The order matters: the pixel format is set before the context is created, and the context is
// current before any GL state is set. Each failed step throws, so later steps can rely on earlier
// ones.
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

bool frmMain::keepRunning()
{
    return keys[kKeyEscape] == 0 && !exitRequested;
}

bool frmMain::runFrame()
{
    if (exitRequested)
        return false;
    // updateFps() comes first because moveAround() takes its step count from the clock.
    updateFps();
    moveAround();
    drawScene();
    return true;
}

void frmMain::loopEnded()
{
    shutdown();
}

void frmMain::shutdown()
{
    // The context is released before it is deleted, and terminating comes last.
    window_.makeCurrent(nullptr);
    window_.deleteContext(hRC);
    window_.terminateProgram(0);
}

void frmMain::closed()
{
    // Only the flag is set, so the context stays alive until the loop ends and loopEnded() runs
    // shutdown().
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
    // setupProjection() leaves the projection matrix selected, so the look-at is multiplied onto
    // the perspective there, not onto the model-view matrix.
    gluLookAt(view.eyeX, view.eyeY, view.eyeZ, view.centreX, view.centreY, view.centreZ,
              view.upX, view.upY, view.upZ);
    glMatrixMode(GL_MODELVIEW);
}

void frmMain::drawScene()
{
    ::drawScene(mesh, clock.fps);
    window_.swapBuffers();
}
