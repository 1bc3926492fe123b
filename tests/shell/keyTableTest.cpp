// The key table records exactly what the key events say, for codes 0 to 255
// only. A code outside that range must not touch the table: a masked index
// (256 & 255 is 0, -1 & 255 is 255) or an unchecked one would.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/frmMain.h"
#include "tests/shell/scriptedHost.h"

namespace {

std::string codeName(const ::testing::TestParamInfo<int16_t>& info)
{
    const int code = info.param;
    return code < 0 ? "Minus" + std::to_string(-code) : std::to_string(code);
}

class KeyTable : public ::testing::Test {
protected:
    Timeline timeline;
    ScriptedWindow window{timeline};
    ScriptedClock clock{timeline};
    frmMain form{window, clock, "/nonexistent"};

};

// The form sits in the middle of a patterned arena wide enough for any
// 16-bit code used as an unchecked index, so a stray write anywhere in or
// around it shows, not only one inside the table.
class RefusedCode : public ::testing::TestWithParam<int16_t> {
protected:
    static constexpr size_t kMargin = 32768 * sizeof(int32_t) + 64;
    static constexpr unsigned char kPattern = 0xA5;

    RefusedCode() : arena_(kMargin + sizeof(frmMain) + kMargin, kPattern)
    {
        form_ = new (arena_.data() + kMargin) frmMain(window_, clock_, "/nonexistent");
        for (int i = 0; i < kKeyTableSize; ++i)
            form_->keys[i] = 1000 + i;
    }
    ~RefusedCode() override { form_->~frmMain(); }

    Timeline timeline_;
    ScriptedWindow window_{timeline_};
    ScriptedClock clock_{timeline_};
    std::vector<unsigned char> arena_;
    frmMain* form_ = nullptr;
};

TEST_P(RefusedCode, TouchesNothing)
{
    static_assert(kMargin % alignof(frmMain) == 0);
    const std::vector<unsigned char> before = arena_;

    form_->keyDown(GetParam());
    form_->keyUp(GetParam());
    form_->keyDown(GetParam());

    EXPECT_TRUE(before == arena_);
    EXPECT_TRUE(timeline_.empty());
}

INSTANTIATE_TEST_SUITE_P(Codes, RefusedCode,
                         ::testing::Values<int16_t>(-1, -32768, 256, 511, 32767), codeName);

class AcceptedCode : public KeyTable, public ::testing::WithParamInterface<int16_t> {};

// Down stores 1 (again on auto-repeat), up stores 0, and no other entry moves.
TEST_P(AcceptedCode, StoresOneWhileHeldAndZeroAfter)
{
    const int16_t code = GetParam();
    int32_t expected[kKeyTableSize] = {};

    form.keyDown(code);
    expected[code] = 1;
    EXPECT_EQ(std::memcmp(expected, form.keys, sizeof(expected)), 0);

    form.keyDown(code);
    form.keyDown(code);
    EXPECT_EQ(std::memcmp(expected, form.keys, sizeof(expected)), 0);

    form.keyUp(code);
    expected[code] = 0;
    EXPECT_EQ(std::memcmp(expected, form.keys, sizeof(expected)), 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, AcceptedCode,
                         ::testing::Values<int16_t>(0, 27, 87, 107, 109, 187, 189, 255), codeName);

// Keys are independent: releasing one leaves the others held.
TEST_F(KeyTable, ReleasingOneKeyKeepsTheOthersHeld)
{
    form.keyDown(87);
    form.keyDown(38);
    form.keyDown(27);
    form.keyUp(38);

    EXPECT_EQ(form.keys[87], 1);
    EXPECT_EQ(form.keys[38], 0);
    EXPECT_EQ(form.keys[27], 1);
}

}  // namespace
