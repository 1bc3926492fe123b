// Ambient plus diffuse light from one fixed direction.
#include "tools/sngtool/convert/bakeShading.h"

#include <cmath>

// Adds a pull back against the view direction, one to the left and a lift along y, then divides by
// the length.
Vector3 lightDirection(const StartView& view)
{
    double d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = -0.8 * view.forward[i] - 0.5 * view.right[i] + (i == 1 ? 0.8 : 0.0);
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    return {float(d[0] / length), float(d[1] / length), float(d[2] / length)};
}
