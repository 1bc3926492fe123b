// The decimal separator follows the user's locale, which Wine takes from the
// Unix locale the program starts in: ctest runs this in a given locale and
// names the separator it must give.
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

TEST(UserLocale, GivesTheLocalesDecimalSeparator)
{
    const char* expected = std::getenv("SNGVIEW_EXPECTED_SEPARATOR");
    ASSERT_TRUE(expected != nullptr && expected[0] != '\0') << "SNGVIEW_EXPECTED_SEPARATOR names no separator";
    EXPECT_EQ(platform::decimalSeparator(), expected[0]);
}

}  // namespace
