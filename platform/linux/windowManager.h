// The window manager's frame around a GLFW window, read from the EWMH
// properties on the display GLFW has opened.
#pragma once

struct GLFWwindow;

namespace platform {

struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;  // pixels
};

// The frame the window manager puts (or will put) around `window`. Before the
// window is mapped the manager is asked for an estimate, and the answer is
// awaited for at most `waitMilliseconds`; with no window manager, or no answer
// in time, the frame is zero.
FrameExtents windowFrameExtents(GLFWwindow* window, int waitMilliseconds);

}  // namespace platform
