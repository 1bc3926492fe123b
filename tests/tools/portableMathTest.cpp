// sngtool's own sine, cosine, tangent and arc tangent against the C
// library's (glibc's are within half an ulp of the true value here). Catches
// a wrong kernel coefficient, a lost tail in the argument reduction (near
// multiples of pi/2, where the subtraction cancels), a wrong quadrant or sign,
// and the special values.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "tools/sngtool/shared/portableMath.h"

namespace {

// Distance in representable doubles; the sign must match.
int64_t ulpsApart(double a, double b)
{
    if (a == b)
        return 0;
    if (std::signbit(a) != std::signbit(b) || std::isnan(a) || std::isnan(b))
        return std::numeric_limits<int64_t>::max();
    int64_t ia, ib;
    std::memcpy(&ia, &a, sizeof a);
    std::memcpy(&ib, &b, sizeof b);
    return ia > ib ? ia - ib : ib - ia;
}

// Angles where a careless reduction goes wrong: next to multiples of pi/2
// and pi/4 (the quadrant edges), large ones, and the ones sngtool uses.
const double kAngles[] = {0.7853981633974483, 0.7853981633974484, 1.5707963267948966, 1.5707963267948968,
                          3.141592653589793,  4.71238898038469,   6.283185307179586,  -1.5707963267948966,
                          -4.050008010864258, 0.5235987755982988, 2.356194490192345,  100 * M_PI,
                          1e5 * M_PI / 2,     1e6,                1e-9,               -1e-300};

TEST(PortableMath, AgreesWithTheCLibraryAtAnglesThatStressTheReduction)
{
    for (double x : kAngles) {
        for (double sign : {1.0, -1.0}) {
            const double angle = sign * x;
            EXPECT_LE(ulpsApart(portable::sin(angle), std::sin(angle)), 1) << "sin " << angle;
            EXPECT_LE(ulpsApart(portable::cos(angle), std::cos(angle)), 1) << "cos " << angle;
            EXPECT_LE(ulpsApart(portable::tan(angle), std::tan(angle)), 2) << "tan " << angle;
        }
    }
}

TEST(PortableMath, AgreesWithTheCLibraryOverASweep)
{
    std::mt19937_64 random(14);
    std::uniform_real_distribution<double> wide(-2e4, 2e4), narrow(-3, 3);
    for (int i = 0; i < 200000; ++i) {
        const double x = i % 2 ? wide(random) : narrow(random), y = narrow(random);
        ASSERT_LE(ulpsApart(portable::sin(x), std::sin(x)), 1) << "sin " << x;
        ASSERT_LE(ulpsApart(portable::cos(x), std::cos(x)), 1) << "cos " << x;
        ASSERT_LE(ulpsApart(portable::tan(x), std::tan(x)), 2) << "tan " << x;
        ASSERT_LE(ulpsApart(portable::atan(x), std::atan(x)), 1) << "atan " << x;
        ASSERT_LE(ulpsApart(portable::atan2(y, x), std::atan2(y, x)), 1) << "atan2 " << y << ", " << x;
        ASSERT_LE(ulpsApart(portable::hypot(x, y), std::hypot(x, y)), 1) << "hypot " << x << ", " << y;
    }
}

TEST(PortableMath, ArcTangentOfEveryQuadrantAndAxis)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double cases[][2] = {{1, 1},  {1, -1},  {-1, 1},   {-1, -1},  {0, 1},    {0, -1},  {-0.0, -1},
                               {1, 0},  {-1, 0},  {0, 0},    {-0.0, 0}, {0, -0.0}, {inf, 1}, {1, inf},
                               {1, -inf}, {-inf, -inf}, {3e-310, 1}, {1e300, 1e-300}};
    for (const auto& c : cases)
        EXPECT_LE(ulpsApart(portable::atan2(c[0], c[1]), std::atan2(c[0], c[1])), 1)
            << "atan2 " << c[0] << ", " << c[1];
    EXPECT_TRUE(std::isnan(portable::atan2(std::nan(""), 1)));
    EXPECT_TRUE(std::isnan(portable::sin(inf)));
    EXPECT_TRUE(std::isnan(portable::cos(-inf)));
    EXPECT_EQ(ulpsApart(portable::atan(inf), M_PI / 2), 0);
}

}  // namespace
