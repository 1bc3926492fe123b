// A key whose code changes while it is held (the layout or NumLock changed)
// must be released under the code it went down with, or its entry in the key
// table would stay set for good.
#include <gtest/gtest.h>

#include "platform/linux/heldKeyCodes.h"

namespace {

using platform::HeldKeyCodes;
using platform::KeyAction;

constexpr int kScancode = 25;  // the key at the US W position

TEST(HeldKeyCodes, RepeatsAndReleaseCarryTheCodeOfThePress)
{
    HeldKeyCodes codes;
    EXPECT_EQ(codes.codeFor(kScancode, KeyAction::press, 87), 87);  // W, US layout
    // The layout turns French: the same key is now Z.
    EXPECT_EQ(codes.codeFor(kScancode, KeyAction::repeat, 90), 87);
    EXPECT_EQ(codes.codeFor(kScancode, KeyAction::release, 90), 87);
}

TEST(HeldKeyCodes, TheNextPressTakesTheCodeTheKeyHasThen)
{
    HeldKeyCodes codes;
    codes.codeFor(kScancode, KeyAction::press, 87);
    codes.codeFor(kScancode, KeyAction::release, 90);
    EXPECT_EQ(codes.codeFor(kScancode, KeyAction::press, 90), 90);
    EXPECT_EQ(codes.codeFor(kScancode, KeyAction::release, 90), 90);
    // Released, the key is forgotten: a stray release gives its code now.
    EXPECT_EQ(codes.codeFor(kScancode, KeyAction::release, 87), 87);
}

TEST(HeldKeyCodes, KeysAreToldApartByScancode)
{
    HeldKeyCodes codes;
    codes.codeFor(kScancode, KeyAction::press, 87);
    codes.codeFor(80, KeyAction::press, 38);  // keypad 8, NumLock off
    EXPECT_EQ(codes.codeFor(80, KeyAction::release, 104), 38);  // NumLock went on
    EXPECT_EQ(codes.codeFor(kScancode, KeyAction::release, 90), 87);
}

TEST(HeldKeyCodes, APressWithoutACodeIsReleasedWithoutOne)
{
    // A key that had no code when it went down must not clear another
    // key's entry when it comes up.
    HeldKeyCodes codes;
    codes.codeFor(kScancode, KeyAction::press, -1);
    EXPECT_EQ(codes.codeFor(kScancode, KeyAction::release, 87), -1);
}

}  // namespace
