// Edge-pairing test and signed volume of a triangle soup.
#include "tools/sngtool/convert/closedVolume.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace {

// Tells whether a triangle soup is a closed surface and sums its signed volume. Corners are first
// turned into vertex ids by the bits of their positions, then each triangle with three different
// ids gives three undirected edges. Sorting brings equal edges together, so closedness is a check
// of neighbours. The volume is summed separately, from the positions themselves, and is filled in
// whether or not the surface is closed.
struct PositionKey {
    uint32_t x, y, z;
    bool operator==(const PositionKey& other) const { return x == other.x && y == other.y && z == other.z; }
};

struct PositionHash {
    size_t operator()(const PositionKey& key) const
    {
        uint64_t h = key.x * 0x9E3779B97F4A7C15ull;
        h ^= (h >> 29) + key.y * 0xBF58476D1CE4E5B9ull;
        h ^= (h >> 31) + key.z * 0x94D049BB133111EBull;
        return static_cast<size_t>(h ^ (h >> 32));
    }
};

PositionKey keyOf(const Vector3& p)
{
    // +0.0 and -0.0 are the same point.
    PositionKey key;
    // Keys compare bits, and -0.0 + 0.0 gives +0.0, so both zeros end up with the same key.
    const float x = p.x + 0.0f, y = p.y + 0.0f, z = p.z + 0.0f;
    std::memcpy(&key.x, &x, 4);
    std::memcpy(&key.y, &y, 4);
    std::memcpy(&key.z, &z, 4);
    return key;
}

}  // namespace

ClosedVolume measureClosedVolume(const std::vector<Vector3>& positions)
{
    ClosedVolume result;
    const size_t triangles = positions.size() / 3;
    if (triangles == 0)
        return result;

    std::unordered_map<PositionKey, uint32_t, PositionHash> ids;
    ids.reserve(positions.size() / 2);
    std::vector<uint32_t> corner(triangles * 3);
    // A position seen before keeps its first id, since emplace then inserts nothing; a new one
    // gets the count so far, so ids run 0, 1, 2 without gaps.
    for (size_t i = 0; i < corner.size(); ++i)
        corner[i] = ids.emplace(keyOf(positions[i]), static_cast<uint32_t>(ids.size())).first->second;

    std::vector<uint64_t> edges;
    edges.reserve(corner.size());
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t* v = &corner[t * 3];
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])
            continue;  // a degenerate triangle neither opens nor closes the surface
        for (int e = 0; e < 3; ++e) {
            const uint64_t a = v[e], b = v[(e + 1) % 3];
            // The smaller id goes in the upper half, so the edge 3 to 7 and the edge 7 to 3 give
            // the same number.
            edges.push_back(a < b ? (a << 32 | b) : (b << 32 | a));
        }
    }
    std::sort(edges.begin(), edges.end());
    result.closed = !edges.empty();
    // Steps pair by pair: A A B B passes, while A B B fails at the first pair and A A A A fails
    // because the third equals the first.
    for (size_t i = 0; i < edges.size() && result.closed; i += 2)
        result.closed = i + 1 < edges.size() && edges[i] == edges[i + 1] && (i + 2 == edges.size() || edges[i + 2] != edges[i]);

    // Relative to the first corner, so a model far from the origin keeps its precision.
    const Vector3 o = positions[0];
    double volume = 0;
    for (size_t t = 0; t < triangles; ++t) {
        const Vector3* p = &positions[t * 3];
        const double ax = double(p[0].x) - o.x, ay = double(p[0].y) - o.y, az = double(p[0].z) - o.z;
        const double bx = double(p[1].x) - o.x, by = double(p[1].y) - o.y, bz = double(p[1].z) - o.z;
        const double cx = double(p[2].x) - o.x, cy = double(p[2].y) - o.y, cz = double(p[2].z) - o.z;
        // Each term is six times the signed volume of the tetrahedron from the first corner to the
        // triangle, hence the division by 6 after the loop.
        volume += ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx);
    }
    result.volume = volume / 6;
    return result;
}
