// Welding by a lock-free hash table filled from all cores, then the
// triangles around each point, counted and placed from all cores and sorted.
#include "tools/sngtool/convert/meshTopology.h"

#include <algorithm>
#include <cstring>

#include "tools/sngtool/convert/parallelFor.h"

namespace {

constexpr uint32_t kEmpty = UINT32_MAX;
// Small enough that a model of a few ten thousand points, whose points and
// triangles each make only one or two chunks of a larger size, keeps every
// thread busy to the end.
constexpr size_t kChunk = 1 << 12;

// A position's bits, +0.0 and -0.0 made the same point.
void pointBits(const Vector3& p, uint32_t bits[3])
{
    const float v[3] = {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
    std::memcpy(bits, v, 3 * sizeof(uint32_t));
}

uint64_t hashPosition(const Vector3& p)
{
    uint32_t bits[3];
    pointBits(p, bits);
    uint64_t h = bits[0] * 0x9E3779B97F4A7C15ull;
    h ^= (h >> 29) + bits[1] * 0xBF58476D1CE4E5B9ull;
    h ^= (h >> 31) + bits[2] * 0x94D049BB133111EBull;
    return h ^ (h >> 32);
}

// A NaN equals nothing, itself included: a point holding one is the same
// as another with its bits, so that every corner finds itself in the table.
bool samePoint(const Vector3& a, const Vector3& b)
{
    if (a.x == b.x && a.y == b.y && a.z == b.z)
        return true;
    if (a.x == a.x && a.y == a.y && a.z == a.z)
        return false;
    uint32_t u[3], v[3];
    pointBits(a, u);
    pointBits(b, v);
    return u[0] == v[0] && u[1] == v[1] && u[2] == v[2];
}

// Open addressing over vertex numbers; a slot ends up holding the lowest
// vertex at its position, whichever thread came first.
class VertexTable {
public:
    explicit VertexTable(size_t vertices) : slots_(vertices + vertices / 2 + 16, kEmpty) {}

    void insert(const std::vector<Vector3>& positions, uint32_t vertex)
    {
        for (size_t i = start(positions[vertex]);; i = next(i)) {
            uint32_t held = __atomic_load_n(&slots_[i], __ATOMIC_RELAXED);
            if (held == kEmpty) {
                if (__atomic_compare_exchange_n(&slots_[i], &held, vertex, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
                    return;
                // `held` now has the vertex that came first.
            }
            if (!samePoint(positions[held], positions[vertex]))
                continue;
            while (vertex < held &&
                   !__atomic_compare_exchange_n(&slots_[i], &held, vertex, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {
            }
            return;
        }
    }

    // The lowest vertex at the position of `vertex`; only once every insert is done.
    uint32_t first(const std::vector<Vector3>& positions, uint32_t vertex) const
    {
        for (size_t i = start(positions[vertex]);; i = next(i)) {
            if (samePoint(positions[slots_[i]], positions[vertex]))
                return slots_[i];
        }
    }

private:
    size_t start(const Vector3& p) const { return size_t((unsigned __int128)hashPosition(p) * slots_.size() >> 64); }
    size_t next(size_t i) const { return i + 1 == slots_.size() ? 0 : i + 1; }

    std::vector<uint32_t> slots_;
};

// Each vertex's point, numbered in order of the lowest vertex at it.
std::vector<uint32_t> weldVertices(const std::vector<Vector3>& positions, uint32_t& points)
{
    const size_t vertices = positions.size();
    std::vector<uint32_t> pointOf(vertices);
    {
        VertexTable table(vertices);
        parallelFor(vertices, kChunk, [&](size_t begin, size_t end) {
            for (size_t v = begin; v < end; ++v)
                table.insert(positions, uint32_t(v));
        });
        parallelFor(vertices, kChunk, [&](size_t begin, size_t end) {
            for (size_t v = begin; v < end; ++v)
                pointOf[v] = table.first(positions, uint32_t(v));
        });
    }
    // The lowest vertex of a point comes before all others at it, so its
    // number is ready when they look.
    points = 0;
    for (size_t v = 0; v < vertices; ++v)
        pointOf[v] = pointOf[v] == v ? points++ : pointOf[pointOf[v]];
    return pointOf;
}

}  // namespace

MeshTopology buildTopology(const Triangles& model)
{
    MeshTopology topology;
    const size_t corners = model.corners.size();
    uint32_t points = 0;
    {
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
