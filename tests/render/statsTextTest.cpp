// The overlay texts: rounding to tenths, a digit before the separator, no
// digit grouping.
#include <limits>
#include <iomanip>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "render/statsText.h"

namespace {

struct FpsCase {
    double fps;
    char separator;
    const char* text;
};

void PrintTo(const FpsCase& c, std::ostream* out)
{
    *out << std::setprecision(10) << c.fps << " with '" << c.separator << "' gives " << c.text;
}

class FpsText : public ::testing::TestWithParam<FpsCase> {};

TEST_P(FpsText, RoundsToOneDecimal)
{
    EXPECT_EQ(fpsText(GetParam().fps, GetParam().separator), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, FpsText, ::testing::Values(
    FpsCase{59.94, '.', "fps 59.9"},
    FpsCase{123.46, '.', "fps 123.5"},
    FpsCase{0.0, '.', "fps 0.0"},
    FpsCase{1234.5, '.', "fps 1234.5"},       // ten characters: reaches the right edge
    FpsCase{59.96, '.', "fps 60.0"},          // rounded, not cut
    FpsCase{9.96, '.', "fps 10.0"},           // the carry adds a digit
    FpsCase{0.04, '.', "fps 0.0"},            // a zero before the separator
    FpsCase{1234567.8, '.', "fps 1234567.8"}, // no grouping
    FpsCase{59.94, ',', "fps 59,9"},
    FpsCase{std::numeric_limits<double>::infinity(), ',', "fps inf"}));

struct VertsCase {
    int32_t numVerts;
    const char* text;
};

void PrintTo(const VertsCase& c, std::ostream* out)
{
    *out << c.numVerts << " gives " << c.text;
}

class VertsText : public ::testing::TestWithParam<VertsCase> {};

TEST_P(VertsText, PlainDecimal)
{
    EXPECT_EQ(vertsText(GetParam().numVerts), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, VertsText, ::testing::Values(
    VertsCase{900, "900 verts"}, VertsCase{0, "0 verts"}, VertsCase{1234567, "1234567 verts"},
    VertsCase{2147483647, "2147483647 verts"}));

}  // namespace
