// Whether a window manager runs on the display GLFW has opened.
#pragma once

namespace platform {

// True when an EWMH window manager announces itself on the root window; only
// then can the frame extents be non-zero.
bool windowManagerPresent();

}  // namespace platform
