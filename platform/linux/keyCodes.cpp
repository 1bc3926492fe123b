// GLFW's key codes are not the table's (Esc is 256, Up 265): one switch maps
// them. Keypad plus and minus keep 107 and 109; the main keyboard's minus and
// plus keys have codes of their own.
//
// As on Windows, a letter's code follows the layout: the key labelled W gives
// 87 wherever it sits. A key at a letter position whose label is no letter
// gives the code of the US punctuation key that carries its label (the comma
// key of a French keyboard gives 188, not M), else its position's letter: so
// do the keys of a Cyrillic or Greek layout on Windows. The keypad's digits
// are arrows and editing keys unless NumLock is on and Shift is up.
#include "platform/linux/keyCodes.h"

#include <GLFW/glfw3.h>

#include "platform/shared/letterCode.h"

namespace platform {

namespace {

bool isLetterKey(int glfwKey) { return glfwKey >= GLFW_KEY_A && glfwKey <= GLFW_KEY_Z; }

// The one ASCII character of a label, or 0.
char asciiLabel(const char* label)
{
    if (label == nullptr || label[0] <= ' ' || label[0] > '~' || label[1] != '\0')
        return 0;
    return label[0];
}

// The code of the US key whose base level is `c`, among the punctuation keys.
int16_t punctuationCode(char c)
{
    switch (c) {
    case ';': return 186;
    case '=': return 187;
    case ',': return 188;
    case '-': return 189;
    case '.': return 190;
    case '/': return 191;
    case '`': return 192;
    case '[': return 219;
    case '\\': return 220;
    case ']': return 221;
    case '\'': return 222;
    default: return -1;
    }
}

// Keypad digits and decimal point: the number codes, or the codes of the keys
// printed beneath them.
int16_t keypadCode(int glfwKey, int mods)
{
    const bool numbers = (mods & GLFW_MOD_NUM_LOCK) != 0 && (mods & GLFW_MOD_SHIFT) == 0;
    if (glfwKey == GLFW_KEY_KP_DECIMAL)
        return numbers ? 110 : 46;
    const int digit = glfwKey - GLFW_KEY_KP_0;
    if (numbers)
        return static_cast<int16_t>(96 + digit);
    // Insert, End, Down, Page Down, Clear, Right, Home, Up, Page Up for 0 to 9.
    static const int16_t navigation[10] = {45, 35, 40, 34, 37, 12, 39, 36, 38, 33};
    return navigation[digit];
}

int16_t positionCode(int glfwKey)
{
    if (isLetterKey(glfwKey))
        return static_cast<int16_t>('A' + (glfwKey - GLFW_KEY_A));
    if (glfwKey >= GLFW_KEY_0 && glfwKey <= GLFW_KEY_9)
        return static_cast<int16_t>('0' + (glfwKey - GLFW_KEY_0));
    if (glfwKey >= GLFW_KEY_F1 && glfwKey <= GLFW_KEY_F24)
        return static_cast<int16_t>(112 + (glfwKey - GLFW_KEY_F1));

    switch (glfwKey) {
    case GLFW_KEY_BACKSPACE: return 8;
    case GLFW_KEY_TAB: return 9;
    case GLFW_KEY_ENTER: return 13;
    case GLFW_KEY_KP_ENTER: return 13;
    case GLFW_KEY_LEFT_SHIFT: return 16;
    case GLFW_KEY_RIGHT_SHIFT: return 16;
    case GLFW_KEY_LEFT_CONTROL: return 17;
    case GLFW_KEY_RIGHT_CONTROL: return 17;
    case GLFW_KEY_LEFT_ALT: return 18;
    case GLFW_KEY_RIGHT_ALT: return 18;
    case GLFW_KEY_PAUSE: return 19;
    case GLFW_KEY_CAPS_LOCK: return 20;
    case GLFW_KEY_ESCAPE: return 27;
    case GLFW_KEY_SPACE: return 32;
    case GLFW_KEY_PAGE_UP: return 33;
    case GLFW_KEY_PAGE_DOWN: return 34;
    case GLFW_KEY_END: return 35;
    case GLFW_KEY_HOME: return 36;
    case GLFW_KEY_LEFT: return 37;
    case GLFW_KEY_UP: return 38;
    case GLFW_KEY_RIGHT: return 39;
    case GLFW_KEY_DOWN: return 40;
    case GLFW_KEY_PRINT_SCREEN: return 44;
    case GLFW_KEY_INSERT: return 45;
    case GLFW_KEY_DELETE: return 46;
    case GLFW_KEY_LEFT_SUPER: return 91;
    case GLFW_KEY_RIGHT_SUPER: return 92;
    case GLFW_KEY_MENU: return 93;
    case GLFW_KEY_KP_MULTIPLY: return 106;
    case GLFW_KEY_KP_ADD: return 107;
    case GLFW_KEY_KP_SUBTRACT: return 109;
    case GLFW_KEY_KP_DIVIDE: return 111;
    case GLFW_KEY_NUM_LOCK: return 144;
    case GLFW_KEY_SCROLL_LOCK: return 145;
    case GLFW_KEY_SEMICOLON: return 186;
    case GLFW_KEY_EQUAL: return 187;      // the main keyboard's plus key
    case GLFW_KEY_COMMA: return 188;
    case GLFW_KEY_MINUS: return 189;      // the main keyboard's minus key
    case GLFW_KEY_PERIOD: return 190;
    case GLFW_KEY_SLASH: return 191;
    case GLFW_KEY_GRAVE_ACCENT: return 192;
    case GLFW_KEY_LEFT_BRACKET: return 219;
    case GLFW_KEY_BACKSLASH: return 220;
    case GLFW_KEY_RIGHT_BRACKET: return 221;
    case GLFW_KEY_APOSTROPHE: return 222;
    case GLFW_KEY_WORLD_1: return 226;
    default: return -1;
    }
}

}  // namespace

int16_t virtualKeyFromGlfw(int glfwKey, const char* label, int mods)
{
    if ((glfwKey >= GLFW_KEY_KP_0 && glfwKey <= GLFW_KEY_KP_9) || glfwKey == GLFW_KEY_KP_DECIMAL)
        return keypadCode(glfwKey, mods);
    const char c = asciiLabel(label);
    if (letterCode(c) >= 0)
        return letterCode(c);
    if (isLetterKey(glfwKey) && c != 0 && punctuationCode(c) >= 0)
        return punctuationCode(c);
    return positionCode(glfwKey);
}

}  // namespace platform
