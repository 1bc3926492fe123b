// GLFW key to virtual-key code: an identity map would lose Esc and the
// arrows, and the keypad and main-keyboard minus/plus must stay apart.
// Letters follow the key's label in the current layout, not its position;
// the keypad's digits follow NumLock.
#include <string>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "platform/linux/keyCodes.h"

namespace {

struct KeyCase {
    const char* name;
    int glfwKey;
    const char* label;  // glfwGetKeyName in the layout of the case
    int mods;
    int virtualKey;
};

class KeyCodes : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyCodes, MapsToTheTableCode)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(platform::virtualKeyFromGlfw(c.glfwKey, c.label, c.mods), c.virtualKey);
}

std::string caseName(const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; }

constexpr int kNumLock = GLFW_MOD_NUM_LOCK;

// A US layout; keys without a printable label have no name.
INSTANTIATE_TEST_SUITE_P(Us, KeyCodes, ::testing::Values(
    KeyCase{"Escape", GLFW_KEY_ESCAPE, nullptr, 0, 27}, KeyCase{"W", GLFW_KEY_W, "w", 0, 87},
    KeyCase{"A", GLFW_KEY_A, "a", 0, 65}, KeyCase{"S", GLFW_KEY_S, "s", 0, 83},
    KeyCase{"D", GLFW_KEY_D, "d", 0, 68}, KeyCase{"Q", GLFW_KEY_Q, "q", 0, 81},
    KeyCase{"Z", GLFW_KEY_Z, "z", 0, 90}, KeyCase{"ShiftedW", GLFW_KEY_W, "w", GLFW_MOD_SHIFT, 87},
    KeyCase{"Left", GLFW_KEY_LEFT, nullptr, 0, 37}, KeyCase{"Up", GLFW_KEY_UP, nullptr, 0, 38},
    KeyCase{"Right", GLFW_KEY_RIGHT, nullptr, 0, 39}, KeyCase{"Down", GLFW_KEY_DOWN, nullptr, 0, 40},
    KeyCase{"KeypadPlus", GLFW_KEY_KP_ADD, "+", 0, 107},
    KeyCase{"KeypadMinus", GLFW_KEY_KP_SUBTRACT, "-", 0, 109},
    KeyCase{"KeypadPlusNumLock", GLFW_KEY_KP_ADD, "+", kNumLock, 107},
    KeyCase{"KeypadMinusNumLock", GLFW_KEY_KP_SUBTRACT, "-", kNumLock, 109},
    KeyCase{"Minus", GLFW_KEY_MINUS, "-", 0, 189}, KeyCase{"Equal", GLFW_KEY_EQUAL, "=", 0, 187},
    KeyCase{"Digit0", GLFW_KEY_0, "0", 0, 48}, KeyCase{"Digit9", GLFW_KEY_9, "9", 0, 57},
    KeyCase{"Enter", GLFW_KEY_ENTER, nullptr, 0, 13}, KeyCase{"Space", GLFW_KEY_SPACE, " ", 0, 32},
    KeyCase{"Tab", GLFW_KEY_TAB, nullptr, 0, 9}, KeyCase{"Backspace", GLFW_KEY_BACKSPACE, nullptr, 0, 8},
    KeyCase{"Home", GLFW_KEY_HOME, nullptr, 0, 36}, KeyCase{"End", GLFW_KEY_END, nullptr, 0, 35},
    KeyCase{"PageUp", GLFW_KEY_PAGE_UP, nullptr, 0, 33},
    KeyCase{"PageDown", GLFW_KEY_PAGE_DOWN, nullptr, 0, 34},
    KeyCase{"Insert", GLFW_KEY_INSERT, nullptr, 0, 45}, KeyCase{"Delete", GLFW_KEY_DELETE, nullptr, 0, 46},
    KeyCase{"F1", GLFW_KEY_F1, nullptr, 0, 112}, KeyCase{"F12", GLFW_KEY_F12, nullptr, 0, 123},
    KeyCase{"F24", GLFW_KEY_F24, nullptr, 0, 135}, KeyCase{"LeftShift", GLFW_KEY_LEFT_SHIFT, nullptr, 0, 16},
    KeyCase{"RightControl", GLFW_KEY_RIGHT_CONTROL, nullptr, 0, 17},
    KeyCase{"LeftAlt", GLFW_KEY_LEFT_ALT, nullptr, 0, 18},
    KeyCase{"KeypadEnter", GLFW_KEY_KP_ENTER, nullptr, 0, 13},
    KeyCase{"Unknown", GLFW_KEY_UNKNOWN, nullptr, 0, -1}, KeyCase{"KeypadEqual", GLFW_KEY_KP_EQUAL, "=", 0, -1}),
    caseName);

// Keys named by their US positions, labelled as French (AZERTY), German
// (QWERTZ) and Russian keyboards print them.
INSTANTIATE_TEST_SUITE_P(OtherLayouts, KeyCodes, ::testing::Values(
    KeyCase{"FrenchWOnZ", GLFW_KEY_Z, "w", 0, 87}, KeyCase{"FrenchZOnW", GLFW_KEY_W, "z", 0, 90},
    KeyCase{"FrenchAOnQ", GLFW_KEY_Q, "a", 0, 65}, KeyCase{"FrenchQOnA", GLFW_KEY_A, "q", 0, 81},
    KeyCase{"FrenchMOnSemicolon", GLFW_KEY_SEMICOLON, "m", 0, 77},
    KeyCase{"FrenchCommaOnM", GLFW_KEY_M, ",", 0, 188},
    KeyCase{"FrenchAmpersandOnDigit1", GLFW_KEY_1, "&", 0, 49},
    KeyCase{"GermanZOnY", GLFW_KEY_Y, "z", 0, 90}, KeyCase{"GermanYOnZ", GLFW_KEY_Z, "y", 0, 89},
    KeyCase{"GermanUmlautOnBracket", GLFW_KEY_LEFT_BRACKET, "\xc3\xbc", 0, 219},
    KeyCase{"RussianTseOnW", GLFW_KEY_W, "\xd1\x86", 0, 87},
    KeyCase{"UnnamedLetterKey", GLFW_KEY_Q, nullptr, 0, 81},
    KeyCase{"UnlistedPunctuationOnA", GLFW_KEY_A, "!", 0, 65}),
    caseName);

// As on Windows: with NumLock on the digits, else the keys printed beneath
// them; Shift gives the latter with NumLock on.
INSTANTIATE_TEST_SUITE_P(Keypad, KeyCodes, ::testing::Values(
    KeyCase{"Keypad8", GLFW_KEY_KP_8, "8", 0, 38}, KeyCase{"Keypad2", GLFW_KEY_KP_2, "2", 0, 40},
    KeyCase{"Keypad4", GLFW_KEY_KP_4, "4", 0, 37}, KeyCase{"Keypad6", GLFW_KEY_KP_6, "6", 0, 39},
    KeyCase{"Keypad7", GLFW_KEY_KP_7, "7", 0, 36}, KeyCase{"Keypad9", GLFW_KEY_KP_9, "9", 0, 33},
    KeyCase{"Keypad1", GLFW_KEY_KP_1, "1", 0, 35}, KeyCase{"Keypad3", GLFW_KEY_KP_3, "3", 0, 34},
    KeyCase{"Keypad5", GLFW_KEY_KP_5, "5", 0, 12}, KeyCase{"Keypad0", GLFW_KEY_KP_0, "0", 0, 45},
    KeyCase{"KeypadDecimal", GLFW_KEY_KP_DECIMAL, ".", 0, 46},
    KeyCase{"Keypad8NumLock", GLFW_KEY_KP_8, "8", kNumLock, 104},
    KeyCase{"Keypad2NumLock", GLFW_KEY_KP_2, "2", kNumLock, 98},
    KeyCase{"Keypad4NumLock", GLFW_KEY_KP_4, "4", kNumLock, 100},
    KeyCase{"Keypad6NumLock", GLFW_KEY_KP_6, "6", kNumLock, 102},
    KeyCase{"Keypad0NumLock", GLFW_KEY_KP_0, "0", kNumLock, 96},
    KeyCase{"Keypad9NumLock", GLFW_KEY_KP_9, "9", kNumLock, 105},
    KeyCase{"KeypadDecimalNumLock", GLFW_KEY_KP_DECIMAL, ".", kNumLock, 110},
    KeyCase{"Keypad8NumLockShift", GLFW_KEY_KP_8, "8", kNumLock | GLFW_MOD_SHIFT, 38},
    KeyCase{"Keypad8Shift", GLFW_KEY_KP_8, "8", GLFW_MOD_SHIFT, 38},
    KeyCase{"Keypad8CapsLock", GLFW_KEY_KP_8, "8", GLFW_MOD_CAPS_LOCK, 38}),
    caseName);

}  // namespace
