// The page's key events to virtual-key codes: letters by what they type in
// the user's layout, everything else by the browser's keyCode, which is the
// Windows code; Firefox's own numbers for three punctuation keys mapped back.
#include <cstdint>

#include <gtest/gtest.h>

#include "platform/web/keyCodes.h"

namespace {

struct BrowserKey {
    const char* name;
    const char* key;     // KeyboardEvent.key
    unsigned keyCode;    // KeyboardEvent.keyCode
    int16_t virtualKey;  // what the key table gets
};

class BrowserKeys : public ::testing::TestWithParam<BrowserKey> {};

TEST_P(BrowserKeys, MapToTheKeyTablesCodes)
{
    const BrowserKey& k = GetParam();
    EXPECT_EQ(platform::virtualKeyFromBrowser(k.key, k.keyCode), k.virtualKey);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrowserKeys, ::testing::Values(
    BrowserKey{"W", "w", 87, 87},
    BrowserKey{"ShiftedW", "W", 87, 87},
    // A French keyboard's W sits where a US one has Z; a synthetic event
    // carries no keyCode at all.
    BrowserKey{"FrenchW", "w", 0, 87},
    BrowserKey{"FrenchZ", "z", 0, 90},
    // A letter key that types no letter keeps the browser's code: the
    // French comma key, at the US M position.
    BrowserKey{"FrenchComma", ",", 188, 188},
    // Cyrillic letters: the browsers give the US letter's code, as Windows does.
    BrowserKey{"CyrillicW", "\xd1\x86", 87, 87},
    BrowserKey{"Escape", "Escape", 27, 27},
    BrowserKey{"ArrowUp", "ArrowUp", 38, 38},
    BrowserKey{"ArrowLeft", "ArrowLeft", 37, 37},
    // NumLock off: the keypad's 8 is an arrow; on: a digit, which does nothing.
    BrowserKey{"Keypad8AsArrow", "ArrowUp", 38, 38},
    BrowserKey{"Keypad8AsDigit", "8", 104, 104},
    BrowserKey{"KeypadMinus", "-", 109, 109},
    BrowserKey{"KeypadPlus", "+", 107, 107},
    BrowserKey{"MainMinus", "-", 189, 189},
    BrowserKey{"FirefoxMainMinus", "-", 173, 189},
    BrowserKey{"FirefoxEquals", "=", 61, 187},
    BrowserKey{"FirefoxSemicolon", ";", 59, 186},
    BrowserKey{"Unidentified", "Unidentified", 0, -1},
    BrowserKey{"BeyondTheTable", "x", 300, 88},
    BrowserKey{"CodeBeyondTheTable", "Dead", 300, -1}),
    [](const ::testing::TestParamInfo<BrowserKey>& info) { return std::string(info.param.name); });

TEST(BrowserKeys, TheViewerTakesTheKeysThatWouldScrollThePage)
{
    for (int16_t code : {32, 33, 34, 35, 36, 37, 38, 39, 40})
        EXPECT_TRUE(platform::scrollsThePage(code)) << code;
    for (int16_t code : {27, 87, 107, 109, 116, 9})
        EXPECT_FALSE(platform::scrollsThePage(code)) << code;
}

}  // namespace
