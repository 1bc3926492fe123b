// Patches of triangles joined by edges that exactly two triangles share are
// oriented as one: their votes are summed with each triangle's winding
// relative to the patch, and the patch takes the side seen more.
#include "tools/sngtool/convert/orientSurface.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/sngtool/convert/parallelFor.h"

namespace {

// Closed patches no view saw get a ray cast each to tell a cavity from a
// solid inside another; past this many they count as solids.
constexpr size_t kMaxNestingTests = 16;
constexpr uint8_t kUntested = 0xff;  // a patch's slot when it gets no nesting test
static_assert(kMaxNestingTests < kUntested, "a tested patch's slot must fit");

// Triangles a thread takes at a time in the nesting tests' ray casts.
constexpr size_t kRayChunk = 1 << 14;
// Triangles a thread joins into patches at a time.
constexpr size_t kJoinChunk = 1 << 16;

struct Patches {
    std::vector<uint32_t> of;       // per triangle: its patch
    std::vector<uint8_t> reversed;  // per triangle: wound against its patch's first triangle
    std::vector<uint32_t> first;    // per patch: its first triangle
    std::vector<uint8_t> closed;    // per patch: every edge shared with exactly one other triangle
};

// Triangle numbers joined with each one's winding relative to its parent.
// The lower root always becomes the parent, so each root is its tree's
// lowest triangle and every parent is below its child.
class WindingForest {
public:
    explicit WindingForest(size_t triangles) : parent_(triangles), against_(triangles, 0)
    {
        parallelFor(triangles, kJoinChunk, [&](size_t begin, size_t end) {
            for (size_t t = begin; t < end; ++t)
                parent_[t] = uint32_t(t);
        });
    }

    // Joins the trees of triangle t and of the neighbour `entry` names
    // (from edgeNeighbours) unless they are one already: a loop, where a
    // non-orientable patch keeps the windings it has.
    void join(uint32_t t, uint32_t entry)
    {
        const uint32_t other = entry & ~kSameDirectionBit;
        uint8_t wt, wo;
        const uint32_t rt = find(t, wt), ro = find(other, wo);
        if (rt == ro)
            return;
        const uint32_t low = std::min(rt, ro), high = std::max(rt, ro);
        parent_[high] = low;
        against_[high] = wt ^ wo ^ (entry & kSameDirectionBit ? 1 : 0);
    }

    // Starts the triangle as a tree of its own.
    void reset(uint32_t t)
    {
        parent_[t] = t;
        against_[t] = 0;
    }

    bool isRoot(size_t t) const { return parent_[t] == t; }
    uint32_t parent(size_t t) const { return parent_[t]; }
    uint8_t against(size_t t) const { return against_[t]; }

private:
    uint32_t find(uint32_t x, uint8_t& winding)
    {
        uint32_t root = x;
        winding = 0;
        while (parent_[root] != root) {
            winding ^= against_[root];
            root = parent_[root];
        }
        // Point the whole path at the root, each with its winding to it.
        for (uint8_t w = winding; parent_[x] != root && x != root;) {
            const uint32_t next = parent_[x];
            const uint8_t nextWinding = w ^ against_[x];
            parent_[x] = root;
            against_[x] = w;
            x = next;
            w = nextWinding;
        }
        return root;
    }

    std::vector<uint32_t> parent_;
    std::vector<uint8_t> against_;
};

// Each triangle's patch and winding relative to its patch's first triangle,
// from the forest, in triangle order: a parent comes before its child.
void numberPatches(const WindingForest& forest, Patches& patches)
{
    for (size_t t = 0; t < patches.of.size(); ++t) {
        if (forest.isRoot(t)) {
            patches.of[t] = uint32_t(patches.first.size());
            patches.first.push_back(uint32_t(t));
            patches.reversed[t] = 0;
        } else {
            const uint32_t parent = forest.parent(t);
            patches.of[t] = patches.of[parent];
            patches.reversed[t] = forest.against(t) ^ patches.reversed[parent];
        }
    }
}

// The patches whose windings contradict one of their shared edges: those
// that cannot be oriented, a strip with a twist in it.
std::vector<uint8_t> contradictedPatches(const Patches& patches, const std::vector<uint32_t>& neighbours)
{
    std::vector<uint8_t> contradicted(patches.first.size(), 0);
    parallelFor(patches.of.size(), kJoinChunk, [&](size_t begin, size_t end) {
        for (size_t t = begin; t < end; ++t) {
            for (int e = 0; e < 3; ++e) {
                const uint32_t entry = neighbours[t * 3 + e];
                if (entry == kNoNeighbour)
                    continue;
                const uint32_t other = entry & ~kSameDirectionBit;
                const uint8_t wound = entry & kSameDirectionBit ? 1 : 0;
                if ((patches.reversed[t] ^ patches.reversed[other]) != wound)
                    __atomic_store_n(&contradicted[patches.of[t]], uint8_t(1), __ATOMIC_RELAXED);
            }
        }
    });
    return contradicted;
}

// The triangles of the contradicted patches joined again, edge by edge in
// triangle order, and their windings taken from that. Their patches stay
// as they are: the same triangles join whatever the order.
void rejoinInOrder(const std::vector<uint8_t>& contradicted, const std::vector<uint32_t>& neighbours,
                   WindingForest& forest, Patches& patches)
{
    const size_t triangles = patches.of.size();
    for (size_t t = 0; t < triangles; ++t) {
        if (contradicted[patches.of[t]])
            forest.reset(uint32_t(t));
    }
    for (size_t t = 0; t < triangles; ++t) {
        if (!contradicted[patches.of[t]])
            continue;
        for (int e = 0; e < 3; ++e) {
            const uint32_t entry = neighbours[t * 3 + e];
            if (entry != kNoNeighbour && (entry & ~kSameDirectionBit) > t)
                forest.join(uint32_t(t), entry);
        }
    }
    for (size_t t = 0; t < triangles; ++t) {
        if (contradicted[patches.of[t]] && !forest.isRoot(t))
            patches.reversed[t] = forest.against(t) ^ patches.reversed[forest.parent(t)];
    }
}

Patches findPatches(const MeshTopology& topology, size_t triangles)
{
    std::vector<uint32_t> neighbours = edgeNeighbours(topology);

    // Edges joined in triangle order, so that a patch that cannot be
    // oriented keeps the same windings every time. The edges within each
    // chunk are joined first, from all cores, those between chunks after:
    // an orientable patch's windings are the same whichever edges join it,
    // and those that are not are joined again, in triangle order.
    WindingForest forest(triangles);
    std::vector<uint8_t> open(triangles, 0);  // an edge without exactly one neighbour
    const size_t chunks = (triangles + kJoinChunk - 1) / kJoinChunk;
    std::vector<std::vector<uint32_t>> crossing(chunks);  // per chunk: its edges (t * 3 + e) to later chunks
    parallelFor(triangles, kJoinChunk, [&](size_t begin, size_t end) {
        std::vector<uint32_t>& later = crossing[begin / kJoinChunk];
        for (size_t t = begin; t < end; ++t) {
            for (int e = 0; e < 3; ++e) {
                const uint32_t entry = neighbours[t * 3 + e];
                if (entry == kNoNeighbour) {
                    open[t] = 1;
                    continue;
                }
                const uint32_t other = entry & ~kSameDirectionBit;
                if (other < t)
                    continue;  // joined from the other side
                if (other >= end)
                    later.push_back(uint32_t(t * 3 + e));
                else
                    forest.join(uint32_t(t), entry);
            }
        }
    });
    for (const std::vector<uint32_t>& edges : crossing) {
        for (const uint32_t edge : edges)
            forest.join(edge / 3, neighbours[edge]);
    }
    std::vector<std::vector<uint32_t>>().swap(crossing);

    Patches patches;
    patches.of.resize(triangles);
    patches.reversed.resize(triangles);
    numberPatches(forest, patches);

    const std::vector<uint8_t> contradicted = contradictedPatches(patches, neighbours);
    if (std::find(contradicted.begin(), contradicted.end(), uint8_t(1)) != contradicted.end())
        rejoinInOrder(contradicted, neighbours, forest, patches);
    std::vector<uint32_t>().swap(neighbours);

    // A collapsed triangle has no neighbours, so it is open too.
    patches.closed.assign(patches.first.size(), 1);
    for (size_t t = 0; t < triangles; ++t) {
        if (open[t])
            patches.closed[patches.of[t]] = 0;
    }
    return patches;
}

// The closed patches no view saw that get a nesting test: the first
// kMaxNestingTests of them, in patch order.
std::vector<uint32_t> unseenClosedPatches(const Patches& patches, const std::vector<uint64_t>& seen)
{
    std::vector<uint32_t> tested;
    for (size_t patch = 0; patch < patches.first.size() && tested.size() < kMaxNestingTests; ++patch) {
        if (patches.closed[patch] && seen[patch] == 0)
            tested.push_back(uint32_t(patch));
    }
    return tested;
}

// Each tested patch's signed volume, as its first triangle winds, from its
// triangles in ascending order.
std::vector<double> signedVolumes(const Triangles& triangles, const Patches& patches, const std::vector<uint32_t>& tested,
                                  const std::vector<uint8_t>& slot)
{
    std::vector<double> volume(tested.size(), 0);
    for (size_t t = 0; t < patches.of.size(); ++t) {
        const uint8_t s = slot[patches.of[t]];
        if (s == kUntested)
            continue;
        const Vector3 o = triangles.at(patches.first[tested[s]], 0);
        const Vector3 p[3] = {triangles.at(t, 0), triangles.at(t, 1), triangles.at(t, 2)};
        const double a[3] = {double(p[0].x) - o.x, double(p[0].y) - o.y, double(p[0].z) - o.z};
        const double b[3] = {double(p[1].x) - o.x, double(p[1].y) - o.y, double(p[1].z) - o.z};
        const double c[3] = {double(p[2].x) - o.x, double(p[2].y) - o.y, double(p[2].z) - o.z};
        const double det = a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                           a[2] * (b[0] * c[1] - b[1] * c[0]);
        volume[s] += patches.reversed[t] ? -det : det;
    }
    return volume;
}

// For each tested patch: whether a ray from the centre of its first triangle
// along a fixed, slanted direction crosses the triangles outside it an odd
// number of times. One pass over the triangles serves every ray.
std::vector<uint8_t> insideOtherPatches(const Triangles& triangles, const Patches& patches,
                                        const std::vector<uint32_t>& tested)
{
    const size_t rays = tested.size();
    std::vector<std::array<double, 3>> origins(rays);
    for (size_t r = 0; r < rays; ++r) {
        const uint32_t seed = patches.first[tested[r]];
        const Vector3 p[3] = {triangles.at(seed, 0), triangles.at(seed, 1), triangles.at(seed, 2)};
        origins[r] = {(double(p[0].x) + p[1].x + p[2].x) / 3, (double(p[0].y) + p[1].y + p[2].y) / 3,
                      (double(p[0].z) + p[1].z + p[2].z) / 3};
    }
    const double dir[3] = {0.5773502691896258, 0.5774502691896258, 0.5772502691896258};
    const size_t count = patches.of.size();
    const size_t chunks = (count + kRayChunk - 1) / kRayChunk;
    std::vector<uint32_t> crossings(chunks * rays, 0);  // per chunk, per ray
    parallelFor(count, kRayChunk, [&](size_t begin, size_t end) {
        uint32_t* chunkCrossings = &crossings[begin / kRayChunk * rays];
        for (size_t t = begin; t < end; ++t) {
            const Vector3 p[3] = {triangles.at(t, 0), triangles.at(t, 1), triangles.at(t, 2)};
            const double a[3] = {p[0].x, p[0].y, p[0].z};
            const double e1[3] = {p[1].x - a[0], p[1].y - a[1], p[1].z - a[2]};
            const double e2[3] = {p[2].x - a[0], p[2].y - a[1], p[2].z - a[2]};
            const double h[3] = {dir[1] * e2[2] - dir[2] * e2[1], dir[2] * e2[0] - dir[0] * e2[2],
                                 dir[0] * e2[1] - dir[1] * e2[0]};
            const double det = e1[0] * h[0] + e1[1] * h[1] + e1[2] * h[2];
            if (det == 0)
                continue;
            for (size_t r = 0; r < rays; ++r) {
                if (patches.of[t] == tested[r])
                    continue;
                const double* origin = origins[r].data();
                const double s[3] = {origin[0] - a[0], origin[1] - a[1], origin[2] - a[2]};
                const double u = (s[0] * h[0] + s[1] * h[1] + s[2] * h[2]) / det;
                if (u < 0 || u > 1)
                    continue;
                const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2],
                                     s[0] * e1[1] - s[1] * e1[0]};
                const double v = (dir[0] * q[0] + dir[1] * q[1] + dir[2] * q[2]) / det;
                if (v < 0 || u + v > 1)
                    continue;
                if ((e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det > 0)
                    ++chunkCrossings[r];
            }
        }
    });
    std::vector<uint8_t> inside(rays);
    for (size_t r = 0; r < rays; ++r) {
        size_t total = 0;
        for (size_t c = 0; c < chunks; ++c)
            total += crossings[c * rays + r];
        inside[r] = total % 2 == 1;
    }
    return inside;
}

// For the closed patches no view saw, as unseenClosedPatches picks them:
// whether each one's counter-clockwise sides (as its first triangle winds)
// should be the visible ones. A cavity shows its inside, a solid its outside.
std::vector<uint8_t> unseenClosedShowCounterClockwise(const Triangles& triangles, const Patches& patches,
                                                      const std::vector<uint32_t>& tested)
{
    if (tested.empty())
        return {};  // spares two passes over the triangles
    std::vector<uint8_t> slot(patches.first.size(), kUntested);
    for (size_t s = 0; s < tested.size(); ++s)
        slot[tested[s]] = uint8_t(s);
    const std::vector<double> volume = signedVolumes(triangles, patches, tested, slot);
    const std::vector<uint8_t> cavity = insideOtherPatches(triangles, patches, tested);
    std::vector<uint8_t> counterClockwise(tested.size());
    for (size_t s = 0; s < tested.size(); ++s)
        counterClockwise[s] = cavity[s] ? volume[s] < 0 : volume[s] >= 0;
    return counterClockwise;
}

void countShownPixels(const SideVotes& votes, Orientation& orientation)
{
    for (size_t t = 0; t < orientation.sides.size(); ++t) {
        orientation.pixelsCounterClockwise += votes.counterClockwise(t);
        orientation.pixelsClockwise += votes.clockwise(t);
    }
}

}  // namespace

Orientation orientByVisibility(const Triangles& model, const MeshTopology& topology, const SideVotes& votes,
                               bool doubleThin)
{
    const size_t triangles = model.count();
    Orientation orientation;
    orientation.sides.assign(triangles, 0);
    countShownPixels(votes, orientation);

    const Patches patches = findPatches(topology, triangles);
    const size_t count = patches.first.size();
    // Pixels that showed each patch's counter-clockwise side (as its first
    // triangle winds), pixels that showed the other, and triangles wound
    // with and against the first.
    std::vector<uint64_t> along(count), against(count), with(count), opposed(count);
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t patch = patches.of[t];
        const bool reversed = patches.reversed[t];
        along[patch] += reversed ? votes.clockwise(t) : votes.counterClockwise(t);
        against[patch] += reversed ? votes.counterClockwise(t) : votes.clockwise(t);
        ++(reversed ? opposed : with)[patch];
    }

    std::vector<uint64_t> seen(count);
    for (size_t patch = 0; patch < count; ++patch)
        seen[patch] = along[patch] + against[patch];
    const std::vector<uint32_t> tested = unseenClosedPatches(patches, seen);
    const std::vector<uint8_t> testedSides = unseenClosedShowCounterClockwise(model, patches, tested);

    std::vector<uint8_t> patchSides(count);
    size_t nextTested = 0;
    for (size_t patch = 0; patch < count; ++patch) {
        const bool thin = seen[patch] > 0 && double(std::min(along[patch], against[patch])) >= kThinShare * seen[patch];
        bool counterClockwise;
        if (along[patch] != against[patch] && !thin)
            counterClockwise = along[patch] > against[patch];
        else if (nextTested < tested.size() && tested[nextTested] == patch)
            counterClockwise = testedSides[nextTested++];
        else
            counterClockwise = with[patch] >= opposed[patch];  // either side will do: the file's own, mostly
        patchSides[patch] = (counterClockwise ? kShowCounterClockwise : 0) | (thin && doubleThin ? kShowBothSides : 0);
    }

    for (size_t t = 0; t < triangles; ++t) {
        uint8_t side = patchSides[patches.of[t]];
        if (patches.reversed[t])
            side ^= kShowCounterClockwise;
        orientation.sides[t] = side;
        if (side & kShowBothSides)
            ++orientation.doubled;
        else if (!(side & kShowCounterClockwise))
            ++orientation.turned;
    }
    return orientation;
}

Orientation keepFileWinding(const SideVotes& votes, size_t triangles)
{
    Orientation orientation;
    orientation.sides.assign(triangles, 0);
    countShownPixels(votes, orientation);
    return orientation;
}
