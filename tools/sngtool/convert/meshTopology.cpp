// Welding (weldPositions.cpp), then the triangles around each point,
// counted and placed from all cores in corner order, so each comes out
// sorted.
#include "tools/sngtool/convert/meshTopology.h"

#include <algorithm>

#include "tools/sngtool/convert/chunkedPlaces.h"
#include "tools/sngtool/convert/parallelFor.h"
#include "tools/sngtool/convert/sizeForFilling.h"
#include "tools/sngtool/convert/weldPositions.h"

namespace {

// Small enough that a model of a few ten thousand points, whose points and
// triangles each make only one or two chunks of a larger size, keeps every
// thread busy to the end.
constexpr size_t kChunk = 1 << 12;
// The rings' buckets: at most this many, each of a power of two points,
// at least 2^kLeastBucketBits; and the triangles a thread sorts into them
// at a time.
constexpr uint64_t kMostBuckets = 1024;
constexpr int kLeastBucketBits = 10;
constexpr size_t kRingChunk = 1 << 14;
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
        const bool one = others != 0 && (others & (others - 1)) == 0;
        neighbours[ring[i]] = one ? ring[j] / 3 | (same ? kSameDirectionBit : 0) : kNoNeighbour;
    }
}

// The corners at each point in ascending order, by a stable counting sort
// without atomics: the corners go into buckets of consecutive points, chunk
// by chunk of triangles in order, so each bucket holds its corners
// ascending, right where its points' rings go; then each bucket's rings
// are counted and filled from its own corners on one thread.
void buildRings(MeshTopology& topology)
{
    const uint32_t points = topology.vertexCount;
    const size_t triangles = topology.vertexOf.size() / 3;
    int shift = kLeastBucketBits;
    while ((uint64_t(points) >> shift) >= kMostBuckets)
        ++shift;
    const size_t buckets = size_t(uint64_t(points) >> shift) + 1;
    const auto bucketOf = [shift](uint32_t point) { return size_t(point >> shift); };
    const auto firstPointOf = [&](size_t bucket) { return uint32_t(std::min<uint64_t>(points, uint64_t(bucket) << shift)); };
    const size_t chunks = (triangles + kRingChunk - 1) / kRingChunk;
    // Per chunk and bucket: its corners there, then where the first of them goes.
    std::vector<uint32_t> place(chunks * buckets, 0);
    parallelFor(triangles, kRingChunk, [&](size_t begin, size_t end) {
        uint32_t* counts = &place[begin / kRingChunk * buckets];
        for (size_t t = begin; t < end; ++t) {
            if (collapsed(topology, t))
                continue;
            for (int k = 0; k < 3; ++k)
                ++counts[bucketOf(topology.vertexOf[t * 3 + k])];
        }
    });
    const std::vector<uint32_t> bucketStart = placeByChunk(place, chunks, buckets);
    const uint32_t placed = bucketStart[buckets];
    sizeForFilling(topology.ring, placed);
    parallelFor(triangles, kRingChunk, [&](size_t begin, size_t end) {
        uint32_t* next = &place[begin / kRingChunk * buckets];
        for (size_t t = begin; t < end; ++t) {
            if (collapsed(topology, t))
                continue;
            for (int k = 0; k < 3; ++k)
                topology.ring[next[bucketOf(topology.vertexOf[t * 3 + k])]++] = uint32_t(t * 3 + k);
        }
    });
    std::vector<uint32_t>().swap(place);

    topology.ringStart.resize(size_t(points) + 1);
    parallelFor(buckets, 1, [&](size_t begin, size_t end) {
        std::vector<uint32_t> held, fill;
        for (size_t bucket = begin; bucket < end; ++bucket) {
            const uint32_t first = firstPointOf(bucket), last = firstPointOf(bucket + 1);
            held.assign(topology.ring.begin() + bucketStart[bucket], topology.ring.begin() + bucketStart[bucket + 1]);
            fill.assign(size_t(last - first) + 1, 0);
            for (const uint32_t corner : held)
                ++fill[topology.vertexOf[corner] - first + 1];
            fill[0] = bucketStart[bucket];
            for (size_t i = 1; i < fill.size(); ++i)
                fill[i] += fill[i - 1];
            std::copy(fill.begin(), fill.end() - 1, topology.ringStart.begin() + first);
            for (const uint32_t corner : held)
                topology.ring[fill[topology.vertexOf[corner] - first]++] = corner;
        }
    });
    topology.ringStart[points] = placed;
}

}  // namespace

MeshTopology buildTopology(const Triangles& model, bool distinctPositions)
{
    MeshTopology topology;
    const size_t corners = model.corners.size();
    uint32_t points = 0;
    sizeForFilling(topology.vertexOf, corners);
    if (distinctPositions) {
        parallelFor(corners, kChunk, [&](size_t begin, size_t end) {
            std::copy(model.corners.begin() + begin, model.corners.begin() + end, topology.vertexOf.begin() + begin);
        });
        points = uint32_t(model.positions.size());
    } else {
        const std::vector<uint32_t> pointOf = weldVertices(model.positions, points);
        parallelFor(corners, kChunk, [&](size_t begin, size_t end) {
            for (size_t c = begin; c < end; ++c)
                topology.vertexOf[c] = pointOf[model.corners[c]];
        });
    }
    topology.vertexCount = points;
    buildRings(topology);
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
