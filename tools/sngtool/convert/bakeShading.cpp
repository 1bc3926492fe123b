// Ambient plus diffuse light from one fixed direction.
#include "tools/sngtool/convert/bakeShading.h"

#include <algorithm>
#include <cmath>

#include "tools/sngtool/convert/parallelFor.h"

Vector3 lightDirection(const StartView& view)
{
    double d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = -0.8 * view.forward[i] - 0.5 * view.right[i] + (i == 1 ? 0.8 : 0.0);
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    return {float(d[0] / length), float(d[1] / length), float(d[2] / length)};
}

void bakeShading(MeshData& mesh, const Vector3& towardLight)
{
    parallelFor(mesh.colors.size(), 1 << 16, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            shadeColor(mesh.colors[i], mesh.normals[i], towardLight);
    });
}
