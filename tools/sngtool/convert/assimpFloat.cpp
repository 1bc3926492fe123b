// Step by step as assimp's fast_atoreal_move, its text readers' number
// parser, in the float type assimp is built with.
#include "tools/sngtool/convert/assimpFloat.h"

#include <cstdint>
#include <limits>

namespace {

// The decimals' scale, as assimp's table has it: 10^-n as the nearest double.
constexpr double kDecimalScale[16] = {0.0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                      1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15};
constexpr int kMostDecimals = 15;
// An integer part below 10^18 fits the 64 bits assimp reads it into.
constexpr int kMostIntegerDigits = 18;
constexpr int kMostExponentDigits = 4;
// Float powers of ten from 10^-45 (the least above zero) to 10^38 (the
// greatest below infinity), each the nearest float, as the C library's
// powf gives them for these arguments too (a test holds the two together);
// beyond them the power is 0 or infinity.
constexpr int kLeastPower = -45, kGreatestPower = 38;
constexpr float kPowersOfTen[kGreatestPower - kLeastPower + 1] = {
    1e-45f, 1e-44f, 1e-43f, 1e-42f, 1e-41f, 1e-40f, 1e-39f, 1e-38f, 1e-37f, 1e-36f, 1e-35f, 1e-34f,
    1e-33f, 1e-32f, 1e-31f, 1e-30f, 1e-29f, 1e-28f, 1e-27f, 1e-26f, 1e-25f, 1e-24f, 1e-23f, 1e-22f,
    1e-21f, 1e-20f, 1e-19f, 1e-18f, 1e-17f, 1e-16f, 1e-15f, 1e-14f, 1e-13f, 1e-12f, 1e-11f, 1e-10f,
    1e-9f, 1e-8f, 1e-7f, 1e-6f, 1e-5f, 1e-4f, 1e-3f, 1e-2f, 1e-1f, 1e0f, 1e1f, 1e2f, 1e3f, 1e4f,
    1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f, 1e11f, 1e12f, 1e13f, 1e14f, 1e15f, 1e16f, 1e17f, 1e18f,
    1e19f, 1e20f, 1e21f, 1e22f, 1e23f, 1e24f, 1e25f, 1e26f, 1e27f, 1e28f, 1e29f, 1e30f, 1e31f,
    1e32f, 1e33f, 1e34f, 1e35f, 1e36f, 1e37f, 1e38f};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

float powerOfTen(long exponent)
{
    if (exponent < kLeastPower)
        return 0.0f;
    if (exponent > kGreatestPower)
        return std::numeric_limits<float>::infinity();
    return kPowersOfTen[exponent - kLeastPower];
}

}  // namespace

const char* parseAssimpFloat(const char* p, const char* end, float& value)
{
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+'))
        ++p;
    const bool point = p < end && *p == '.';
    if (!(p < end && isDigit(*p)) && !(point && p + 1 < end && isDigit(p[1])))
        return nullptr;
    float f = 0;
    if (!point) {
        uint64_t whole = 0;
        for (int digits = 0; p < end && isDigit(*p); ++p) {
            if (++digits > kMostIntegerDigits)
                return nullptr;
            whole = whole * 10 + uint64_t(*p - '0');
        }
        f = static_cast<float>(whole);
    }
    if (p + 1 < end && *p == '.' && isDigit(p[1])) {
        ++p;
        uint64_t decimals = 0;
        int count = 0;
        for (; p < end && isDigit(*p); ++p) {
            if (count < kMostDecimals)
                decimals = decimals * 10 + uint64_t(*p - '0'), ++count;
        }
        f += static_cast<float>(static_cast<double>(decimals) * kDecimalScale[count]);
    } else if (p < end && *p == '.') {
        ++p;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negativeExponent = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        long exponent = 0;
        int digits = 0;
        for (; p < end && isDigit(*p); ++p) {
            if (++digits > kMostExponentDigits)
                return nullptr;
            exponent = exponent * 10 + (*p - '0');
        }
        if (digits == 0)
            return nullptr;
        f *= powerOfTen(negativeExponent ? -exponent : exponent);
    }
    value = negative ? -f : f;
    return p;
}
