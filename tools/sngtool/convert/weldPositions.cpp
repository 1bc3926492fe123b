// Welding by a lock-free hash table filled from all cores; corners weld
// chunk by chunk, then the first corners at each point of each chunk part
// by part of their hash, in tables that stay in the processor's cache.
#include "tools/sngtool/convert/weldPositions.h"

#include <cstring>

#include "tools/sngtool/convert/chunkedPlaces.h"
#include "tools/sngtool/convert/parallelFor.h"
#include "tools/sngtool/convert/sizeForFilling.h"

namespace {

constexpr uint32_t kEmpty = UINT32_MAX;
// Small enough that a model of a few ten thousand points, whose points
// make only one or two chunks of a larger size, keeps every thread busy to
// the end.
constexpr size_t kChunk = 1 << 12;
// Corners welded alone: enough that most of a point's corners in a model
// file fall in one, few enough that its table stays in cache.
constexpr size_t kCornerChunk = 1 << 16;
// Positions welded a part at a time are split by their hash into parts of
// about this many, in at most 2^kMostPartBits parts, which bounds the
// count of (chunk, part) pairs.
constexpr size_t kPartSize = 1 << 12;
constexpr int kMostPartBits = 10;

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

// The positions at(0), at(1), ... at(count - 1), taken in that order: for
// each, by its index, the index of the first of them at its point, in
// `firstOf`. Returns how many points they are at. Its table is small
// enough for the processor's cache when `count` is.
template <class At>
uint32_t markFirsts(const std::vector<Vector3>& positions, size_t count, const At& at, uint32_t* firstOf)
{
    size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    std::vector<uint32_t> slots(size, kEmpty);
    uint32_t firsts = 0;
    for (size_t k = 0; k < count; ++k) {
        const uint32_t index = at(k);
        for (size_t i = hashPosition(positions[index]) & (size - 1);; i = (i + 1) & (size - 1)) {
            if (slots[i] == kEmpty) {
                slots[i] = firstOf[index] = index;
                ++firsts;
                break;
            }
            if (samePoint(positions[slots[i]], positions[index])) {
                firstOf[index] = slots[i];
                break;
            }
        }
    }
    return firsts;
}

// For each position, the lowest index at its point: the positions are
// sorted into parts by their hash, stably, and each part welded alone.
std::vector<uint32_t> lowestByParts(const std::vector<Vector3>& positions)
{
    const size_t count = positions.size();
    int partBits = 0;
    while (partBits < kMostPartBits && count >> partBits > kPartSize)
        ++partBits;
    const size_t parts = size_t(1) << partBits;
    auto partOf = [&](size_t index) { return partBits == 0 ? 0 : size_t(hashPosition(positions[index]) >> (64 - partBits)); };
    const size_t chunks = (count + kCornerChunk - 1) / kCornerChunk;
    // Per chunk and part: how many of the chunk's positions fall in the
    // part, then where the first of them goes.
    std::vector<uint32_t> place(chunks * parts, 0);
    parallelFor(count, kCornerChunk, [&](size_t begin, size_t end) {
        uint32_t* counts = &place[begin / kCornerChunk * parts];
        for (size_t i = begin; i < end; ++i)
            ++counts[partOf(i)];
    });
    const std::vector<uint32_t> partStart = placeByChunk(place, chunks, parts);
    std::vector<uint32_t> sorted(count);
    parallelFor(count, kCornerChunk, [&](size_t begin, size_t end) {
        uint32_t* next = &place[begin / kCornerChunk * parts];
        for (size_t i = begin; i < end; ++i)
            sorted[next[partOf(i)]++] = uint32_t(i);
    });
    std::vector<uint32_t>().swap(place);
    std::vector<uint32_t> lowest(count);
    parallelFor(parts, 1, [&](size_t begin, size_t end) {
        for (size_t part = begin; part < end; ++part) {
            const uint32_t* members = sorted.data() + partStart[part];
            markFirsts(positions, partStart[part + 1] - partStart[part], [members](size_t k) { return members[k]; },
                       lowest.data());
        }
    });
    return lowest;
}

// Numbers the points in the order of their lowest positions, from the
// lowest position at each (`lowest`, from lowestByParts), and puts each
// point's position into `points`; returns each position's point.
std::vector<uint32_t> numberLowest(const std::vector<uint32_t>& lowest, const std::vector<Vector3>& positions,
                                   std::vector<Vector3>& points)
{
    const size_t count = lowest.size();
    const size_t chunks = (count + kCornerChunk - 1) / kCornerChunk;
    std::vector<uint32_t> pointsBefore(chunks + 1, 0);  // per chunk: the points whose lowest position is before it
    parallelFor(count, kCornerChunk, [&](size_t begin, size_t end) {
        uint32_t lowestHere = 0;
        for (size_t i = begin; i < end; ++i)
            lowestHere += lowest[i] == i;
        pointsBefore[begin / kCornerChunk + 1] = lowestHere;
    });
    for (size_t chunk = 0; chunk < chunks; ++chunk)
        pointsBefore[chunk + 1] += pointsBefore[chunk];
    points.assign(pointsBefore[chunks], Vector3{});
    std::vector<uint32_t> pointOf(count);
    parallelFor(count, kCornerChunk, [&](size_t begin, size_t end) {
        uint32_t next = pointsBefore[begin / kCornerChunk];
        for (size_t i = begin; i < end; ++i) {
            if (lowest[i] == i) {
                points[next] = positions[i];
                pointOf[i] = next++;
            }
        }
    });
    // Every lowest position is numbered now.
    parallelFor(count, kCornerChunk, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            if (lowest[i] != i)
                pointOf[i] = pointOf[lowest[i]];
        }
    });
    return pointOf;
}

}  // namespace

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

std::vector<uint32_t> weldCorners(const std::vector<Vector3>& positions, std::vector<Vector3>& points)
{
    const size_t corners = positions.size();
    const size_t chunks = (corners + kCornerChunk - 1) / kCornerChunk;
    // Per corner: the first corner of its chunk at its point, then that
    // one's number among all chunks' first corners, then its point.
    std::vector<uint32_t> pointOf;
    sizeForFilling(pointOf, corners);
    std::vector<size_t> firstsBefore(chunks + 1, 0);
    parallelFor(corners, kCornerChunk, [&](size_t begin, size_t end) {
        firstsBefore[begin / kCornerChunk + 1] =
            markFirsts(positions, end - begin, [begin](size_t k) { return uint32_t(begin + k); }, pointOf.data());
    });
    for (size_t chunk = 0; chunk < chunks; ++chunk)
        firstsBefore[chunk + 1] += firstsBefore[chunk];
    // The chunks' first corners, in the order of the corners.
    std::vector<Vector3> firsts(firstsBefore[chunks]);
    parallelFor(corners, kCornerChunk, [&](size_t begin, size_t end) {
        size_t next = firstsBefore[begin / kCornerChunk];
        for (size_t c = begin; c < end; ++c) {
            if (pointOf[c] == c) {
                firsts[next] = positions[c];
                pointOf[c] = uint32_t(next++);
            } else {
                pointOf[c] = pointOf[pointOf[c]];  // an earlier corner, numbered
            }
        }
    });
    // The lowest of the first corners at a point is the lowest corner at it.
    const std::vector<uint32_t> lowest = lowestByParts(firsts);
    const std::vector<uint32_t> pointOfFirst = numberLowest(lowest, firsts, points);
    std::vector<Vector3>().swap(firsts);
    parallelFor(corners, kCornerChunk, [&](size_t begin, size_t end) {
        for (size_t c = begin; c < end; ++c)
            pointOf[c] = pointOfFirst[pointOf[c]];
    });
    return pointOf;
}
