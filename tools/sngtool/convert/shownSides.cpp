// Per-corner normals from the triangles around each point, in a fixed order,
// spread over the cores by point.
#include "tools/sngtool/convert/shownSides.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "tools/sngtool/convert/orientSurface.h"
#include "tools/sngtool/convert/parallelFor.h"
#include "tools/sngtool/convert/sizeForFilling.h"
#include "tools/sngtool/shared/portableMath.h"

namespace {

constexpr size_t kChunk = 1 << 12;  // points or triangles: small models still reach every thread

struct Direction {
    double x, y, z;
    double dot(const Direction& o) const { return x * o.x + y * o.y + z * o.z; }
};

// The normal of the triangle with corners `p` toward its visible side (from
// `side`, orientSurface's flags), as long as twice its area.
Direction visibleNormal(const Vector3 p[3], uint8_t side)
{
    const double ux = double(p[1].x) - p[0].x, uy = double(p[1].y) - p[0].y, uz = double(p[1].z) - p[0].z;
    const double vx = double(p[2].x) - p[0].x, vy = double(p[2].y) - p[0].y, vz = double(p[2].z) - p[0].z;
    const double sign = side & kShowCounterClockwise ? 1 : -1;
    return {sign * (uy * vz - uz * vy), sign * (uz * vx - ux * vz), sign * (ux * vy - uy * vx)};
}

Vector3 unit(const Direction& d)
{
    const double length = std::sqrt(d.dot(d));
    if (!(length > 0) || !std::isfinite(length))
        return {0, 0, 0};
    return {float(d.x / length), float(d.y / length), float(d.z / length)};
}

bool isZero(const Vector3& n) { return n.x == 0 && n.y == 0 && n.z == 0; }

// The power of two that brings `length` (normal, or zero) to [1, 2), from
// its exponent field.
double toAboutOne(double length)
{
    uint64_t bits;
    std::memcpy(&bits, &length, sizeof(bits));
    const uint64_t exponent = bits >> 52;
    if (exponent == 0)
        return 1;
    bits = (2046 - exponent) << 52;
    double scale;
    std::memcpy(&scale, &bits, sizeof(scale));
    return scale;
}

// Whether `value` is a normal double: neither zero, subnormal, infinite nor
// NaN, its exponent field neither all zeros nor all ones.
bool normalDouble(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return ((bits >> 52) & 0x7ff) - 1 < 0x7fe;
}

// The cosine of the angle between `a` and `b` whatever their lengths (as a
// triangle's normal, their largest coordinates normal doubles): each is
// brought to about 1 by a power of two before it is made unit. 1, as the
// squared test gives, when either is zero. Kept out of line: it is rare,
// and the crease test that calls it is inlined into the ring's loops.
[[gnu::noinline]] double cosineBetween(const Direction& a, const Direction& b)
{
    const auto isZero = [](const Direction& d) { return d.x == 0 && d.y == 0 && d.z == 0; };
    if (isZero(a) || isZero(b))
        return 1;
    const auto toUnit = [](Direction d) {
        const double scale = toAboutOne(std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)}));
        d = {d.x * scale, d.y * scale, d.z * scale};
        const double length = std::sqrt(d.dot(d));
        return Direction{d.x / length, d.y / length, d.z / length};
    };
    return toUnit(a).dot(toUnit(b));
}

// Whether faces with normals `n` and `face` meet within the crease angle:
// when n . face >= cos * |n| |face|, squared to spare a square root for
// each neighbour. `along` is n . face and `bound` cos^2 |face|^2 |n|^2,
// worked out in that order. The normals are as long as twice their
// triangles' areas, so for triangles under about 1e-38 or over 1e38 across
// the squares' products leave double's range: the cosine is then taken from
// the normals made unit first.
bool blendsBy(const Crease& crease, double along, double bound, const Direction& n, const Direction& face)
{
    if (!normalDouble(bound))
        return cosineBetween(n, face) >= crease.cosine;
    if (along >= 0)
        return crease.cosine <= 0 || along * along >= bound;
    return crease.cosine < 0 && along * along <= bound;
}

bool blends(const Crease& crease, const Direction& n, const Direction& face)
{
    if (crease.all)
        return true;
    return blendsBy(crease, n.dot(face), crease.cosine * crease.cosine * face.dot(face) * n.dot(n), n, face);
}

// The smooth normal of a corner at `point` of a triangle whose visible
// normal is `face`; `ringFace(i)` gives visibleNormal of the triangle at
// place i of the ring.
template <class RingFace>
Vector3 smoothNormal(const MeshTopology& topology, const RingFace& ringFace, const Direction& face, uint32_t point,
                     const Crease& crease)
{
    if (crease.none)
        return unit(face);
    Direction sum{0, 0, 0};
    for (uint32_t i = topology.ringStart[point]; i < topology.ringStart[point + 1]; ++i) {
        const Direction n = ringFace(i);
        if (!blends(crease, n, face))
            continue;
        sum.x += n.x;
        sum.y += n.y;
        sum.z += n.z;
    }
    const Vector3 smooth = unit(sum);
    return isZero(smooth) ? unit(face) : smooth;
}

// The smooth normals of the corners at one point, from the visible normals
// of the triangles in its ring, with the same bits as smoothNormal. Each
// corner's blending faces are a set of bits, so corners with the same set
// (on a smooth surface, all of them) share one sum, and the dot product of
// a pair, the same either way round, is taken once.
class RingNormals {
public:
    static constexpr uint32_t kMostFaces = 64;  // a larger ring goes corner by corner

    // Takes the ring of a new point.
    void start(const Crease& crease, const Direction* faces, uint32_t count)
    {
        faces_ = faces;
        count_ = count;
        sums_ = 0;
        const double squaredCosine = crease.cosine * crease.cosine;
        for (uint32_t i = 0; i < count; ++i) {
            lengths_[i] = faces[i].dot(faces[i]);
            bounds_[i] = squaredCosine * lengths_[i];
            blending_[i] = 0;
        }
        for (uint32_t j = 0; j < count; ++j) {
            for (uint32_t i = 0; i <= j; ++i) {
                const double along = faces[i].dot(faces[j]);
                if (crease.all || blendsBy(crease, along, bounds_[j] * lengths_[i], faces[i], faces[j]))
                    blending_[j] |= uint64_t(1) << i;
                if (i != j && (crease.all || blendsBy(crease, along, bounds_[i] * lengths_[j], faces[j], faces[i])))
                    blending_[i] |= uint64_t(1) << j;
            }
        }
    }

    // The normal of the corner whose triangle is at place `j` of the ring.
    Vector3 at(uint32_t j)
    {
        uint32_t same = 0;
        while (same < sums_ && summed_[same] != blending_[j])
            ++same;
        if (same == sums_) {
            Direction sum{0, 0, 0};
            for (uint32_t i = 0; i < count_; ++i) {
                if (!(blending_[j] >> i & 1))
                    continue;
                sum.x += faces_[i].x;
                sum.y += faces_[i].y;
                sum.z += faces_[i].z;
            }
            summed_[sums_] = blending_[j];
            smooth_[sums_++] = unit(sum);
        }
        return isZero(smooth_[same]) ? unit(faces_[j]) : smooth_[same];
    }

private:
    const Direction* faces_ = nullptr;
    uint32_t count_ = 0;
    double lengths_[kMostFaces], bounds_[kMostFaces];
    uint64_t blending_[kMostFaces];  // per corner: the faces that blend into its normal
    uint64_t summed_[kMostFaces];    // the sets summed so far, and their normals
    Vector3 smooth_[kMostFaces];
    uint32_t sums_ = 0;
};

}  // namespace

Crease::Crease(double degrees)
    : cosine(portable::cos(degrees * 3.14159265358979323846 / 180)), none(degrees <= 0), all(degrees >= 180)
{
}

std::vector<Vector3> cornerNormals(const Triangles& triangles, const std::vector<Vector3>& fileNormals,
                                   const MeshTopology& topology, const std::vector<uint8_t>& sides, bool flat,
                                   double creaseDegrees)
{
    const Crease crease(creaseDegrees);
    const auto faceNormal = [&](size_t t) {
        const Vector3 p[3] = {triangles.at(t, 0), triangles.at(t, 1), triangles.at(t, 2)};
        return visibleNormal(p, sides[t]);
    };
    std::vector<Vector3> normals;
    sizeForFilling(normals, triangles.corners.size());
    // Corner `c`'s normal, from the visible normal of its triangle and, for
    // a corner that takes one, `smooth()`, its smooth normal.
    const auto orient = [&](size_t c, const Direction& face, const auto& smooth) {
        Vector3 n = fileNormals.empty() ? Vector3{0, 0, 0} : fileNormals[triangles.corners[c]];
        if (flat)
            n = unit(face);
        else if (isZero(n))
            n = smooth();
        else if (face.x * n.x + face.y * n.y + face.z * n.z < 0)
            n = {-n.x, -n.y, -n.z};
        normals[c] = n;
    };
    // Point by point, so that the normal of each face at a point is
    // computed once for all the corners there rather than once for each.
    parallelFor(topology.vertexCount, kChunk, [&](size_t begin, size_t end) {
        std::vector<Direction> faces;
        RingNormals ringNormals;
        for (size_t point = begin; point < end; ++point) {
            const uint32_t first = topology.ringStart[point], last = topology.ringStart[point + 1];
            const uint32_t count = last - first;
            faces.resize(count);
            for (uint32_t i = first; i < last; ++i)
                faces[i - first] = faceNormal(topology.ring[i] / 3);
            const auto ringFace = [&](uint32_t i) { return faces[i - first]; };
            bool started = false;  // ringNormals has this point's ring
            for (uint32_t i = 0; i < count; ++i) {
                orient(topology.ring[first + i], faces[i], [&] {
                    if (crease.none || count > RingNormals::kMostFaces)
                        return smoothNormal(topology, ringFace, faces[i], uint32_t(point), crease);
                    if (!started)
                        ringNormals.start(crease, faces.data(), count);
                    started = true;
                    return ringNormals.at(i);
                });
            }
        }
    });
    // Triangles with two corners at one point are in no ring.
    const auto anyRingFace = [&](uint32_t i) { return faceNormal(topology.ring[i] / 3); };
    parallelFor(sides.size(), kChunk, [&](size_t begin, size_t end) {
        for (size_t t = begin; t < end; ++t) {
            if (!collapsed(topology, t))
                continue;
            const Direction face = faceNormal(t);
            for (int k = 0; k < 3; ++k)
                orient(t * 3 + k, face,
                       [&] { return smoothNormal(topology, anyRingFace, face, topology.vertexOf[t * 3 + k], crease); });
        }
    });
    return normals;
}

SmoothNormals::SmoothNormals(const std::vector<Vector3>& positions, const MeshTopology& topology,
                             const std::vector<uint8_t>& sides, double creaseDegrees)
    : topology_(topology), crease_(creaseDegrees)
{
    faces_.resize(sides.size() * 3);
    for (size_t t = 0; t < sides.size(); ++t) {
        const Direction n = visibleNormal(&positions[t * 3], sides[t]);
        faces_[t * 3] = n.x, faces_[t * 3 + 1] = n.y, faces_[t * 3 + 2] = n.z;
    }
}

Vector3 SmoothNormals::at(size_t triangle, int corner) const
{
    const auto faceNormal = [this](size_t t) { return Direction{faces_[t * 3], faces_[t * 3 + 1], faces_[t * 3 + 2]}; };
    const auto ringFace = [&](uint32_t i) { return faceNormal(topology_.ring[i] / 3); };
    return smoothNormal(topology_, ringFace, faceNormal(triangle), topology_.vertexOf[triangle * 3 + corner], crease_);
}
