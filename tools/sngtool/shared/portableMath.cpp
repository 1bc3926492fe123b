// The kernels and constants are fdlibm's (FreeBSD msun: k_sin.c, k_cos.c,
// s_atan.c, e_atan2.c, e_rem_pio2.c), written with plain comparisons in place
// of bit tests. Argument reduction is fdlibm's Cody-Waite one for |x| below
// 2^20 * pi/2, far beyond any angle sngtool computes.
#include "tools/sngtool/shared/portableMath.h"

#include <cmath>

namespace portable {

namespace {

// x reduced by n quarter turns: y0 + y1 with |y0 + y1| <= pi/4.
struct Reduced {
    // y0 is the remainder rounded to a double and y1 the small part that rounding dropped; the
    // kernels take both.
    double y0, y1;
    int quadrant;  // n mod 4
};

Reduced reduceQuarterTurns(double x)
{
    constexpr double invPio2 = 6.36619772367581382433e-01;
    // pi/2 in 33-bit parts, so n times a part is exact for n below 2^20:
    // pio2_1 + pio2_1t, = pio2_1 + pio2_2 + pio2_2t, = ... + pio2_3 + pio2_3t.
    constexpr double pio2_1 = 1.57079632673412561417e+00, pio2_1t = 6.07710050650619224932e-11;
    constexpr double pio2_2 = 6.07710050630396597660e-11, pio2_2t = 2.02226624879595063154e-21;
    constexpr double pio2_3 = 2.02226624871116645580e-21, pio2_3t = 8.47842766036889956997e-32;
    // Already within an eighth of a turn, so x passes through unrounded. This also keeps zero away
    // from the ilogb calls below.
    if (std::fabs(x) <= 7.85398163397448278999e-01)
        return {x, 0, 0};
    // Rounds to the nearest quarter turn. For x = 2, floor(1.273 + 0.5) = 1, leaving 2 - 1.5708 =
    // 0.4292 in quadrant 1, so sin(2) is computed as cos(0.4292) = 0.9093.
    const double n = std::floor(x * invPio2 + 0.5);
    double r = x - n * pio2_1;
    double w = n * pio2_1t;
    double y0 = r - w;
    // Where x lies near a multiple of pi/2, the subtraction cancels leading
    // bits; the next part of pi/2 then brings the precision back.
    const int exponent = std::ilogb(x);
    // The drop in exponent from x to y0 tells how many leading bits cancelled: more than 16 calls
    // for the second part of pi/2, more than 49 for the third.
    if (exponent - std::ilogb(y0) > 16) {
        double t = r;
        w = n * pio2_2;
        r = t - w;
        // (t - r) - w is what rounding lost when r was formed; it is carried into the new tail.
        // The steps depend on being evaluated as written, since algebraic simplification would
        // turn them into zero.
        w = n * pio2_2t - ((t - r) - w);
        y0 = r - w;
        if (exponent - std::ilogb(y0) > 49) {
            t = r;
            w = n * pio2_3;
            r = t - w;
            w = n * pio2_3t - ((t - r) - w);
            y0 = r - w;
        }
    }
    const double y1 = (r - y0) - w;
    // The mask also gives 0 to 3 for negative n: -1 becomes 3, so sin(-2) takes the -cos branch
    // with remainder -0.4292.
    return {y0, y1, static_cast<int>(static_cast<long>(n) & 3)};
}

// sin(x + y) for |x| <= pi/4, y the tail of x.
double kernelSin(double x, double y)
{
    constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
                     S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
                     S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
    const double z = x * x, w = z * z;
    const double r = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
    const double v = z * x;
    // x is combined last, so the rounding errors of the small correction terms barely touch the
    // result. The tail enters as y * (1 - z/2), the start of the series for cos(x) * y.
    return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

// cos(x + y) for |x| <= pi/4.
double kernelCos(double x, double y)
{
    constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
                     C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
                     C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;
    const double z = x * x, w = z * z;
    const double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
    const double hz = 0.5 * z;
    const double one = 1.0 - hz;
    // (1.0 - one) - hz recovers what was rounded off when one was formed, and -x * y is the
    // first-order effect of the tail.
    return one + (((1.0 - one) - hz) + (z * r - x * y));
}

}  // namespace

double sin(double x)
{
    // Gives NaN for infinities and NaN, and keeps them out of the reduction, where converting n to
    // an integer would be undefined.
    if (!std::isfinite(x))
        return x - x;
    const Reduced r = reduceQuarterTurns(x);
    // Each quarter turn moves sine on to the next of sin, cos, -sin, -cos. The default case is
    // quadrant 3.
    switch (r.quadrant) {
    case 0: return kernelSin(r.y0, r.y1);
    case 1: return kernelCos(r.y0, r.y1);
    case 2: return -kernelSin(r.y0, r.y1);
    default: return -kernelCos(r.y0, r.y1);
    }
}

double cos(double x)
{
    if (!std::isfinite(x))
        return x - x;
    const Reduced r = reduceQuarterTurns(x);
    // The same cycle as in sin, started one step later.
    switch (r.quadrant) {
    case 0: return kernelCos(r.y0, r.y1);
    case 1: return -kernelSin(r.y0, r.y1);
    case 2: return -kernelCos(r.y0, r.y1);
    default: return kernelSin(r.y0, r.y1);
    }
}

double tan(double x)
{
    return portable::sin(x) / portable::cos(x);
}

double atan(double x)
{
    // Arc tangents of 0.5, 1, 1.5 and infinity, indexed by id, each split into a double and the
    // remainder it cannot hold.
    constexpr double atanHi[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                 9.82793723247329054082e-01, 1.57079632679489655800e+00};
    constexpr double atanLo[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                                 1.39033110312309984516e-17, 6.12323399573676603587e-17};
    constexpr double aT[] = {3.33333333333329318027e-01,  -1.99999999998764832476e-01,
                             1.42857142725034663711e-01,  -1.11111104054623557880e-01,
                             9.09088713343650656196e-02,  -7.69187620504482999495e-02,
                             6.66107313738753120669e-02,  -5.83357013379057348645e-02,
                             4.97687799461593236017e-02,  -3.65315727442169155270e-02,
                             1.62858201153657823623e-02};
    if (std::isnan(x))
        return x + x;
    const double a = std::fabs(x);
    // Beyond this size the result no longer differs from pi/2 in double precision; infinity leaves
    // here too.
    if (a >= 0x1p66)
        return std::copysign(atanHi[3] + atanLo[3], x);
    int id = -1;
    // With id -1, t keeps the sign of x. The other ranges work on |x| and restore the sign at the
    // end. For x = 2, id is 2 and t = 0.5 / 4 = 0.125, so the result is atan(1.5) + atan(0.125) =
    // 0.9828 + 0.1244 = 1.1071.
    double t = x;
    if (a < 0.4375) {
        // For so small an argument the cubic term lies below the last bit, so x is its own arc
        // tangent.
        if (a < 0x1p-27)
            return x;
    } else if (a < 0.6875) {
        id = 0;
        t = (2.0 * a - 1.0) / (2.0 + a);
    } else if (a < 1.1875) {
        id = 1;
        t = (a - 1.0) / (a + 1.0);
    } else if (a < 2.4375) {
        id = 2;
        t = (a - 1.5) / (1.0 + 1.5 * a);
    } else {
        id = 3;
        t = -1.0 / a;
    }
    const double z = t * t, w = z * z;
    const double s1 = z * (aT[0] + w * (aT[2] + w * (aT[4] + w * (aT[6] + w * (aT[8] + w * aT[10])))));
    const double s2 = w * (aT[1] + w * (aT[3] + w * (aT[5] + w * (aT[7] + w * aT[9]))));
    if (id < 0)
        return t - t * (s1 + s2);
    const double result = atanHi[id] - ((t * (s1 + s2) - atanLo[id]) - t);
    return std::copysign(result, x);
}

double atan2(double y, double x)
{
    constexpr double pi = 3.1415926535897931160e+00, piLo = 1.2246467991473531772e-16;
    constexpr double halfPi = 1.57079632679489655800e+00;
    if (std::isnan(x) || std::isnan(y))
        return x + y;
    // Comes before the division, where 0/0 would give NaN. The sign of a zero x matters: +0
    // returns y itself, -0 returns pi with the sign of y.
    if (y == 0)
        return std::signbit(x) ? std::copysign(pi, y) : y;
    if (x == 0)
        return std::copysign(halfPi, y);
    if (std::isinf(x) && std::isinf(y)) {
        // The ratio of two infinities is NaN, so the diagonals are set directly: pi/4, or 3*pi/4
        // for negative x.
        const double quarter = x > 0 ? halfPi / 2 : 3 * halfPi / 2;
        return std::copysign(quarter, y);
    }
    if (std::isinf(x))
        return x > 0 ? std::copysign(0.0, y) : std::copysign(pi, y);
    if (std::isinf(y))
        return std::copysign(halfPi, y);
    // The absolute ratio gives an angle from 0 to pi/2, which is then placed by the signs. For y =
    // 1, x = -1 it is pi/4, and pi - pi/4 = 3*pi/4; piLo adds the part of pi that the double
    // leaves out.
    const double z = portable::atan(std::fabs(y / x));
    if (x > 0)
        return std::copysign(z, y);
    return std::copysign(pi - (z - piLo), y);
}

double hypot(double x, double y)
{
    // There is no scaling, so both squares and their sum have to fit in a double, which holds for
    // magnitudes up to about 1e153.
    return std::sqrt(x * x + y * y);
}

}  // namespace portable
