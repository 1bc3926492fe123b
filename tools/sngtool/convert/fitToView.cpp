// Scale, turn and place a model in front of the start camera.
#include "tools/sngtool/convert/fitToView.h"
#include "tools/sngtool/shared/portableMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct Rotation {
    double m[3][3];
    void apply(const Vector3& v, double out[3]) const
    {
        for (int r = 0; r < 3; ++r)
            out[r] = m[r][0] * v.x + m[r][1] * v.y + m[r][2] * v.z;
    }
    Vector3 apply(const Vector3& v) const
    {
        double out[3];
        apply(v, out);
        return {float(out[0]), float(out[1]), float(out[2])};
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

struct Bounds {
    double low[3], high[3];
    double extent() const { return std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]}); }
    // The largest distance of a coordinate from zero.
    double reach() const { return std::max({-low[0], -low[1], -low[2], high[0], high[1], high[2]}); }
};

// The bounds of `positions`, turned by `rotation` in double when one is
// given. A function of its own: GCC 12.2's SLP vectoriser, at -O2 and -O3,
// mixed up bounds taken twice in one function body.
Bounds boundsOf(const std::vector<Vector3>& positions, const Rotation* rotation)
{
    Bounds bounds;
    std::fill(bounds.low, bounds.low + 3, std::numeric_limits<double>::infinity());
    std::fill(bounds.high, bounds.high + 3, -std::numeric_limits<double>::infinity());
    for (const Vector3& p : positions) {
        double v[3] = {p.x, p.y, p.z};
        if (rotation != nullptr)
            rotation->apply(p, v);
        for (int i = 0; i < 3; ++i) {
            bounds.low[i] = std::min(bounds.low[i], v[i]);
            bounds.high[i] = std::max(bounds.high[i], v[i]);
        }
    }
    return bounds;
}

}  // namespace

void fitToView(MeshData& mesh, UpAxis up, const StartView& view)
{
    const Rotation rotation = uprightFacing(up, view);
    Bounds turned = boundsOf(mesh.positions, &rotation);
    // The turned positions are rounded to float, as the mesh has always had
    // them before they are scaled, while float holds 12 bits of the model's
    // size where it lies. A model smaller than that for its place (a tiny
    // extent far from the origin, a subnormal one), or one whose turn passes
    // float's range, is scaled from the unrounded turn and comes out whole.
    const double reach = turned.reach();
    const bool round = turned.extent() >= std::max(reach, double(std::numeric_limits<float>::min())) * 0x1p-12 &&
                       reach < std::numeric_limits<float>::max();
    if (round) {
        for (Vector3& p : mesh.positions)
            p = rotation.apply(p);
        turned = boundsOf(mesh.positions, nullptr);
    }
    double centre[3], radius = 0;
    for (int i = 0; i < 3; ++i) {
        centre[i] = (turned.low[i] + turned.high[i]) / 2;
        radius += (turned.high[i] - turned.low[i]) * (turned.high[i] - turned.low[i]) / 4;
    }
    radius = std::sqrt(radius);
    for (Vector3& n : mesh.normals)
        n = rotation.apply(n);

    const double wanted = kFitDistance * portable::tan(view.fovY / 2) * kFitViewShare;
    const double scale = radius > 0 ? wanted / radius : 1.0;
    double target[3];
    for (int i = 0; i < 3; ++i)
        target[i] = view.eye[i] + view.forward[i] * kFitDistance;

    for (Vector3& p : mesh.positions) {
        double v[3] = {p.x, p.y, p.z};
        if (!round)
            rotation.apply(p, v);
        p = {float(target[0] + (v[0] - centre[0]) * scale), float(target[1] + (v[1] - centre[1]) * scale),
             float(target[2] + (v[2] - centre[2]) * scale)};
    }
}
