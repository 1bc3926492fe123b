// GLFW key events to the Windows virtual-key codes of the key table.
#pragma once

#include <cstdint>

namespace platform {

// The virtual-key code of a GLFW key, or -1 for a key that has none.
// GLFW's key names a position on a US keyboard; `label` is what the key
// produces in the current layout at its base level (glfwGetKeyName: UTF-8,
// or null), and `mods` are the GLFW modifier bits with the lock keys.
int16_t virtualKeyFromGlfw(int glfwKey, const char* label, int mods);

}  // namespace platform
