// Welding (weldPositions.cpp), then the triangles around each point,
// counted and placed from all cores and sorted.
#include "tools/sngtool/convert/meshTopology.h"

#include <algorithm>

#include "tools/sngtool/convert/parallelFor.h"
#include "tools/sngtool/convert/weldPositions.h"

namespace {

// Small enough that a model of a few ten thousand points, whose points and
// triangles each make only one or two chunks of a larger size, keeps every
// thread busy to the end.
constexpr size_t kChunk = 1 << 12;
// Rings this long or shorter, most of them on a smooth surface, are
// searched without a branch on the data.
constexpr uint32_t kShortRing = 8;

// The neighbour across the edge that starts at each corner of a short ring
// (`after` and `before` its triangles' points after and before this one):
// the others that have the edge's far end are a set of bits, and the
// neighbour is there when that set has one member.
void shortRingNeighbours(const uint32_t* ring, uint32_t count, const uint32_t* after, const uint32_t* before,
                         uint32_t* neighbours)
{
    uint32_t a[kShortRing], b[kShortRing];
    for (uint32_t i = 0; i < kShortRing; ++i) {
        a[i] = i < count ? after[i] : UINT32_MAX;  // no point's number
        b[i] = i < count ? before[i] : UINT32_MAX;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t same = 0, opposite = 0;  // running along the edge the same way, or the other
        for (uint32_t j = 0; j < kShortRing; ++j) {
            same |= uint32_t(a[j] == a[i]) << j;
            opposite |= uint32_t(b[j] == a[i]) << j;
        }
        same &= ~(1u << i);
        const uint32_t others = same | opposite;
        const uint32_t j = uint32_t(__builtin_ctz(others | 1u << kShortRing));
        neighbours[ring[i]] = __builtin_popcount(others) == 1 ? ring[j] / 3 | (same ? kSameDirectionBit : 0) : kNoNeighbour;
    }
}

}  // namespace

MeshTopology buildTopology(const Triangles& model, bool distinctPositions)
{
    MeshTopology topology;
    const size_t corners = model.corners.size();
    uint32_t points = 0;
    if (distinctPositions) {
        topology.vertexOf = model.corners;
        points = uint32_t(model.positions.size());
    } else {
        const std::vector<uint32_t> pointOf = weldVertices(model.positions, points);
        topology.vertexOf.resize(corners);
        parallelFor(corners, kChunk, [&](size_t begin, size_t end) {
            for (size_t c = begin; c < end; ++c)
                topology.vertexOf[c] = pointOf[model.corners[c]];
        });
    }
    topology.vertexCount = points;

    const size_t triangles = corners / 3;
    topology.ringStart.assign(size_t(points) + 1, 0);
    uint32_t* counts = topology.ringStart.data() + 1;
    parallelFor(triangles, kChunk, [&](size_t begin, size_t end) {
        for (size_t t = begin; t < end; ++t) {
            if (collapsed(topology, t))
                continue;
            for (int k = 0; k < 3; ++k)
                __atomic_fetch_add(&counts[topology.vertexOf[t * 3 + k]], 1u, __ATOMIC_RELAXED);
        }
    });
    for (size_t v = 0; v < points; ++v)
        topology.ringStart[v + 1] += topology.ringStart[v];
    topology.ring.resize(topology.ringStart[points]);
    std::vector<uint32_t> fill(topology.ringStart.begin(), topology.ringStart.end() - 1);
    parallelFor(triangles, kChunk, [&](size_t begin, size_t end) {
        for (size_t t = begin; t < end; ++t) {
            if (collapsed(topology, t))
                continue;
            for (int k = 0; k < 3; ++k)
                topology.ring[__atomic_fetch_add(&fill[topology.vertexOf[t * 3 + k]], 1u, __ATOMIC_RELAXED)] =
                    uint32_t(t * 3 + k);
        }
    });
    // Threads filled each ring in the order they came; ascending is the same every time.
    parallelFor(points, kChunk, [&](size_t begin, size_t end) {
        for (size_t v = begin; v < end; ++v)
            std::sort(topology.ring.begin() + topology.ringStart[v], topology.ring.begin() + topology.ringStart[v + 1]);
    });
    return topology;
}

std::vector<uint32_t> edgeNeighbours(const MeshTopology& topology)
{
    std::vector<uint32_t> neighbours(topology.vertexOf.size(), kNoNeighbour);
    // Point by point: the triangles that share an edge starting at a point
    // are all in its ring, so each ring is read once, and each edge is
    // found at the point it starts from.
    parallelFor(topology.vertexCount, kChunk, [&](size_t begin, size_t end) {
        std::vector<uint32_t> after, before;  // per ring triangle: its points after and before this one
        for (size_t point = begin; point < end; ++point) {
            const uint32_t first = topology.ringStart[point], count = topology.ringStart[point + 1] - first;
            const uint32_t* ring = topology.ring.data() + first;
            after.resize(count);
            before.resize(count);
            for (uint32_t i = 0; i < count; ++i) {
                const uint32_t* v = &topology.vertexOf[ring[i] / 3 * 3];
                const uint32_t k = ring[i] % 3;
                after[i] = v[k == 2 ? 0 : k + 1];
                before[i] = v[k == 0 ? 2 : k - 1];
            }
            if (count <= kShortRing) {
                shortRingNeighbours(ring, count, after.data(), before.data(), neighbours.data());
                continue;
            }
            for (uint32_t i = 0; i < count; ++i) {
                const uint32_t to = after[i];
                uint32_t found = kNoNeighbour;
                for (uint32_t j = 0; j < count; ++j) {
                    if (j == i || (after[j] != to && before[j] != to))
                        continue;
                    if (found != kNoNeighbour) {
                        found = kNoNeighbour;  // three or more triangles at one edge
                        break;
                    }
                    found = ring[j] / 3 | (after[j] == to ? kSameDirectionBit : 0);
                }
                neighbours[ring[i]] = found;  // the edge that starts at this corner
            }
        }
    });
    return neighbours;
}
