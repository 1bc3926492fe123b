// GLFW key codes to the Windows virtual-key codes of the key table.
#pragma once

#include <cstdint>

namespace platform {

// The virtual-key code of a GLFW key, or -1 for a key that has none.
int16_t virtualKeyFromGlfw(int glfwKey);

}  // namespace platform
