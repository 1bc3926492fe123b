// The overlay texts, formatted independently of the process's locale.
#include "render/statsText.h"

#include <charconv>
#include <limits>

std::string fpsText(double fps, char decimalSeparator)
{
    // Room for the widest double in fixed notation with one decimal.
    char digits[std::numeric_limits<double>::max_exponent10 + 8];
    // Correctly rounded from the double's exact value, with a point whatever
    // the locale; the point is then swapped for the user's separator.
    const std::to_chars_result end =
        std::to_chars(digits, digits + sizeof digits, fps, std::chars_format::fixed, 1);
    std::string text = "fps " + std::string(digits, end.ptr);
    const std::string::size_type point = text.find('.');
    if (point != std::string::npos)
        text[point] = decimalSeparator;
    return text;
}

std::string vertsText(int32_t numVerts)
{
    return std::to_string(numVerts) + " verts";
}
