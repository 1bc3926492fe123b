// A browser's keyCode already is the Windows virtual-key code of the key for
// everything the viewer reads: the arrows, Esc, the keypad (whose digits give
// the arrows' codes with NumLock off) and its plus and minus (107, 109; the
// main keyboard's have codes of their own). Letters go by their label, as on
// Windows: the key that types "w" gives 87 wherever it sits, which `key`
// tells in every browser. Firefox alone numbers three punctuation keys its
// own way.
#include "platform/web/keyCodes.h"

#include "platform/shared/letterCode.h"

namespace platform {

namespace {

// The letter a key types as its one character, or -1.
int16_t typedLetter(const char* key)
{
    if (key == nullptr || key[0] == '\0' || key[1] != '\0')
        return -1;
    return letterCode(key[0]);
}

// Firefox's codes for the semicolon, equals and minus keys.
unsigned windowsPunctuation(unsigned keyCode)
{
    switch (keyCode) {
    case 59: return 186;
    case 61: return 187;
    case 173: return 189;
    default: return keyCode;
    }
}

}  // namespace

int16_t virtualKeyFromBrowser(const char* key, unsigned keyCode)
{
    const int16_t letter = typedLetter(key);
    if (letter >= 0)
        return letter;
    keyCode = windowsPunctuation(keyCode);
    // 0: a key the browser cannot name.
    if (keyCode == 0 || keyCode > 255)
        return -1;
    return static_cast<int16_t>(keyCode);
}

bool scrollsThePage(int16_t virtualKey)
{
    return virtualKey == 32 || (virtualKey >= 33 && virtualKey <= 40);
}

}  // namespace platform
