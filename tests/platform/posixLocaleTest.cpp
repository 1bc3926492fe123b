// The user's decimal separator on Linux, taken from the environment as the C
// library resolves it, without switching the process's locale.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include <locale.h>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "render/statsText.h"

namespace {

// Each test sets LC_ALL, LC_NUMERIC and LANG through a shared fixture, then checks which character
// platform::decimalSeparator() resolves them to. The fixture saves the three values before a test
// body changes them and writes them back afterwards, so one case does not colour the next. The
// table at the end reuses that fixture to check which variable takes precedence.
constexpr char kGermanLocale[] = "de_DE.UTF-8";

// Sets the three variables the numeric locale is resolved from (nullopt
// unsets one) and puts the previous values back afterwards.
class LocaleEnvironment : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Builds a separate locale object, so the probe leaves the process's locale alone. Without
        // it a missing locale would only show up as '.' where ',' is expected.
        const locale_t german = newlocale(LC_NUMERIC_MASK, kGermanLocale, static_cast<locale_t>(0));
        ASSERT_NE(german, static_cast<locale_t>(0))
            << kGermanLocale << " is not installed; scripts/test generates it";
        freelocale(german);
        for (Saved& saved : saved_) {
            if (const char* value = std::getenv(saved.name))
                saved.value = value;
        }
    }

    void TearDown() override
    {
        for (const Saved& saved : saved_)
            set(saved.name, saved.value);
    }

    static void set(const char* name, const std::optional<std::string>& value)
    {
        // An empty string is set as empty, not unset; the table has rows for both.
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    // Writes all three every time, so no value inherited from the caller's environment decides a
    // case.
    void setLocale(std::optional<std::string> lcAll, std::optional<std::string> lcNumeric,
                   std::optional<std::string> lang)
    {
        set("LC_ALL", lcAll);
        set("LC_NUMERIC", lcNumeric);
        set("LANG", lang);
    }

private:
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    // A value left at nullopt means the variable was absent, and TearDown then unsets it again.
    Saved saved_[3] = {{"LC_ALL", {}}, {"LC_NUMERIC", {}}, {"LANG", {}}};
};

TEST_F(LocaleEnvironment, GermanLocaleGivesACommaInTheText)
{
    setLocale(kGermanLocale, std::nullopt, std::nullopt);
    EXPECT_EQ(fpsText(59.94, platform::decimalSeparator()), "fps 59,9");
}

TEST_F(LocaleEnvironment, ProcessLocaleStaysC)
{
    setLocale(kGermanLocale, kGermanLocale, kGermanLocale);
    ASSERT_EQ(platform::decimalSeparator(), ',');
    // A null argument only queries. The separator is asked for first, so these checks would notice
    // a locale switched by that call.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 59.94);
    EXPECT_STREQ(printed, "59.9");
}

struct ResolutionCase {
    std::optional<std::string> lcAll;
    std::optional<std::string> lcNumeric;
    std::optional<std::string> lang;
    char separator;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in ResolutionCase's
// namespace.
void PrintTo(const ResolutionCase& c, std::ostream* out)
{
    const auto print = [out](const char* name, const std::optional<std::string>& value) {
        *out << name;
        if (value)
            *out << "='" << *value << "' ";
        else
            *out << " unset ";
    };
    print("LC_ALL", c.lcAll);
    print("LC_NUMERIC", c.lcNumeric);
    print("LANG", c.lang);
    *out << "gives '" << c.separator << "'";
}

// Adds only the parameter interface, because LocaleEnvironment already derives from Test and
// TestWithParam would bring in a second copy.
class SeparatorResolution : public LocaleEnvironment,
                            public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(SeparatorResolution, FollowsTheVariablesInOrder)
{
    const ResolutionCase& c = GetParam();
    setLocale(c.lcAll, c.lcNumeric, c.lang);
    EXPECT_EQ(platform::decimalSeparator(), c.separator);
}

const std::optional<std::string> kUnset;

// The first three rows show that each variable suffices alone.
INSTANTIATE_TEST_SUITE_P(Table, SeparatorResolution, ::testing::Values(
    ResolutionCase{kGermanLocale, kUnset, kUnset, ','},
    ResolutionCase{kUnset, kGermanLocale, kUnset, ','},
    ResolutionCase{kUnset, kUnset, kGermanLocale, ','},
    ResolutionCase{"C", kGermanLocale, kGermanLocale, '.'},      // LC_ALL wins
    ResolutionCase{kUnset, "C", kGermanLocale, '.'},             // LC_NUMERIC before LANG
    ResolutionCase{"", kGermanLocale, kUnset, ','},              // empty counts as unset
    ResolutionCase{kUnset, kUnset, "xx_XX.UTF-8", '.'},          // not installed
    ResolutionCase{kUnset, kUnset, kUnset, '.'}));

}  // namespace
