// frmMain: the viewer's one window object. It owns all state; its load
// handler is the program's main routine (startup, frame loop, shutdown).
#pragma once

#include <cstdint>

#include "camera/flyCamera.h"
#include "mesh/meshTypes.h"
#include "platform/platform.h"
#include "timing/frameClock.h"

inline constexpr const char* kWindowTitle = "Olvex Ejemplo 2 (Arrays)";
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyTableSize = 256;

class frmMain final : public platform::WindowEvents, public platform::FrameLoop {
public:
    // The window and clocks are the host's; `meshFolder` is where the three
    // mesh files are read from (the program's own folder).
    frmMain(platform::Window& window, platform::Clock& clockSource, std::string meshFolder);
    // The window outlives the form (a startup error is reported over it),
    // and calls it no more.
    ~frmMain();
    frmMain(const frmMain&) = delete;
    frmMain& operator=(const frmMain&) = delete;

    // Load event: startup, the frame loop and shutdown. Ends by asking the
    // host to terminate with status 0. Throws platform::StartupError when
    // startup cannot go on.
    void load();

    // Window events.
    void keyDown(int16_t virtualKey) override;
    void keyUp(int16_t virtualKey) override;
    void resized() override;
    void closed() override;

    // The frame loop: Esc and the stop flag tested before each event pump,
    // the stop flag again after it, then the frame; shutdown once it ends.
    bool keepRunning() override;
    bool runFrame() override;
    void loopEnded() override;

    // Per-frame routines, in the order the frame loop calls them.
    void updateFps();
    void moveAround();
    void drawScene();

    bool exitRequested = false;          // set by the close event
    platform::ContextHandle hRC = nullptr;
    double aspectRatio = 0;              // client width / height; 0 until the first resize
    platform::PixelFormatDescriptor pfd;
    int32_t pixelFormat = 0;
    MeshArrays mesh;
    CameraState camera;
    FrameClock clock;
    int32_t keys[kKeyTableSize] = {};    // 1 while the key with that virtual-key code is held

private:
    void startup();
    void shutdown();

    platform::Window& window_;
    platform::Clock& clockSource_;
    std::string meshFolder_;
};

// The shared projection step: 60 degree vertical field of view, near 0.1, far
// 10000. Leaves the projection matrix selected.
void setupProjection(double aspectRatio);
