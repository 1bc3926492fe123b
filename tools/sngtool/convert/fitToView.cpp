// Scale, turn and place a model in front of the start camera.
#include "tools/sngtool/convert/fitToView.h"
#include "tools/sngtool/shared/portableMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct Rotation {
    double m[3][3];
    Vector3 apply(const Vector3& v) const
    {
        return {float(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z),
                float(m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z),
                float(m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z)};
    }
};

// The file's up axis to +y, then a turn about y that sends +z towards the
// eye and on by kThreeQuarterTurn, so a box shows two of its sides.
Rotation uprightFacing(UpAxis up, const StartView& view)
{
    const double facing = portable::atan2(-view.forward[0], -view.forward[2]) + kThreeQuarterTurn;
    const double sinA = portable::sin(facing), cosA = portable::cos(facing);
    const double turn[3][3] = {{cosA, 0, sinA}, {0, 1, 0}, {-sinA, 0, cosA}};
    // Z-up to Y-up: (x, y, z) becomes (x, z, -y), a proper rotation.
    const double zUp[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const auto& first = up == UpAxis::z ? zUp : identity;
    Rotation rotation{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                rotation.m[r][c] += turn[r][k] * first[k][c];
    return rotation;
}

}  // namespace

void fitToView(MeshData& mesh, UpAxis up, const StartView& view)
{
    const Rotation rotation = uprightFacing(up, view);
    double low[3], high[3];
    std::fill(low, low + 3, std::numeric_limits<double>::infinity());
    std::fill(high, high + 3, -std::numeric_limits<double>::infinity());
    for (Vector3& p : mesh.positions) {
        p = rotation.apply(p);
        const double v[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 3; ++i)
            low[i] = std::min(low[i], v[i]), high[i] = std::max(high[i], v[i]);
    }
    for (Vector3& n : mesh.normals)
        n = rotation.apply(n);

    double centre[3], radius = 0;
    for (int i = 0; i < 3; ++i) {
        centre[i] = (low[i] + high[i]) / 2;
        radius += (high[i] - low[i]) * (high[i] - low[i]) / 4;
    }
    radius = std::sqrt(radius);
    const double wanted = kFitDistance * portable::tan(view.fovY / 2) * kFitViewShare;
    const double scale = radius > 0 && std::isfinite(radius) ? wanted / radius : 1.0;
    double target[3];
    for (int i = 0; i < 3; ++i)
        target[i] = view.eye[i] + view.forward[i] * kFitDistance;

    for (Vector3& p : mesh.positions) {
        p = {float(target[0] + (p.x - centre[0]) * scale), float(target[1] + (p.y - centre[1]) * scale),
             float(target[2] + (p.z - centre[2]) * scale)};
    }
}
