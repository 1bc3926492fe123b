// GLFW key to virtual-key code: an identity map would lose Esc and the
// arrows, and the keypad and main-keyboard minus/plus must stay apart.
#include <string>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "platform/linux/keyCodes.h"

namespace {

struct KeyCase {
    int glfwKey;
    int virtualKey;
};

class KeyCodes : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyCodes, MapsToTheTableCode)
{
    EXPECT_EQ(platform::virtualKeyFromGlfw(GetParam().glfwKey), GetParam().virtualKey);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyCodes, ::testing::Values(
    KeyCase{GLFW_KEY_ESCAPE, 27}, KeyCase{GLFW_KEY_W, 87}, KeyCase{GLFW_KEY_A, 65},
    KeyCase{GLFW_KEY_S, 83}, KeyCase{GLFW_KEY_D, 68}, KeyCase{GLFW_KEY_Q, 81}, KeyCase{GLFW_KEY_Z, 90},
    KeyCase{GLFW_KEY_LEFT, 37}, KeyCase{GLFW_KEY_UP, 38}, KeyCase{GLFW_KEY_RIGHT, 39},
    KeyCase{GLFW_KEY_DOWN, 40}, KeyCase{GLFW_KEY_KP_ADD, 107}, KeyCase{GLFW_KEY_KP_SUBTRACT, 109},
    KeyCase{GLFW_KEY_MINUS, 189}, KeyCase{GLFW_KEY_EQUAL, 187}, KeyCase{GLFW_KEY_0, 48},
    KeyCase{GLFW_KEY_9, 57}, KeyCase{GLFW_KEY_ENTER, 13}, KeyCase{GLFW_KEY_SPACE, 32},
    KeyCase{GLFW_KEY_TAB, 9}, KeyCase{GLFW_KEY_BACKSPACE, 8}, KeyCase{GLFW_KEY_HOME, 36},
    KeyCase{GLFW_KEY_END, 35}, KeyCase{GLFW_KEY_PAGE_UP, 33}, KeyCase{GLFW_KEY_PAGE_DOWN, 34},
    KeyCase{GLFW_KEY_INSERT, 45}, KeyCase{GLFW_KEY_DELETE, 46}, KeyCase{GLFW_KEY_F1, 112},
    KeyCase{GLFW_KEY_F12, 123}, KeyCase{GLFW_KEY_F24, 135}, KeyCase{GLFW_KEY_LEFT_SHIFT, 16},
    KeyCase{GLFW_KEY_RIGHT_CONTROL, 17}, KeyCase{GLFW_KEY_LEFT_ALT, 18}, KeyCase{GLFW_KEY_KP_0, 96},
    KeyCase{GLFW_KEY_KP_9, 105}, KeyCase{GLFW_KEY_KP_ENTER, 13},
    KeyCase{GLFW_KEY_UNKNOWN, -1}, KeyCase{GLFW_KEY_KP_EQUAL, -1}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
        const int glfwKey = info.param.glfwKey;
        return "Glfw" + (glfwKey < 0 ? "Minus" + std::to_string(-glfwKey) : std::to_string(glfwKey));
    });

}  // namespace
