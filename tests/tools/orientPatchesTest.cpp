// The windings orientation gives each patch of joined triangles, against a
// union of the edges one at a time in triangle order: a strip with a twist
// cannot be oriented, so which edge is left out decides its windings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "tools/sngtool/convert/meshTopology.h"
#include "tools/sngtool/convert/orientSurface.h"
#include "tools/sngtool/convert/parallelFor.h"

namespace {

struct Strip {
    std::vector<Vector3> positions;
    std::vector<uint32_t> corners;
};

// A band of `segments` quads around a circle, two triangles each, placed
// `shift` along in the circle (a band's vertices start at positions.size()).
// With a twist its last edge joins its first upside down.
void addBand(Strip& strip, uint32_t segments, bool twisted, float shift)
{
    const uint32_t base = uint32_t(strip.positions.size());
    const double pi = std::acos(-1.0);
    for (uint32_t i = 0; i < segments; ++i) {
        const double angle = 2 * pi * i / segments, half = twisted ? angle / 2 : 0;
        for (const double side : {0.2, -0.2}) {
            const double r = 1 + side * std::cos(half);
            strip.positions.push_back(
                {float(r * std::cos(angle)) + shift, float(r * std::sin(angle)), float(side * std::sin(half))});
        }
    }
    for (uint32_t i = 0; i < segments; ++i) {
        const uint32_t top = base + 2 * i, bottom = top + 1;
        uint32_t nextTop = base + 2 * (i + 1), nextBottom = nextTop + 1;
        if (i + 1 == segments)
            nextTop = twisted ? base + 1 : base, nextBottom = twisted ? base : base + 1;
        strip.corners.insert(strip.corners.end(), {top, bottom, nextTop, bottom, nextBottom, nextTop});
    }
}

// The triangles in another order, with some of them wound the other way.
void shuffleAndFlip(Strip& strip, uint32_t seed)
{
    const size_t count = strip.corners.size() / 3;
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 random(seed);
    std::shuffle(order.begin(), order.end(), random);
    std::vector<uint32_t> corners;
    for (const size_t t : order) {
        const uint32_t* c = &strip.corners[t * 3];
        if (random() % 3 == 0)
            corners.insert(corners.end(), {c[0], c[2], c[1]});
        else
            corners.insert(corners.end(), {c[0], c[1], c[2]});
    }
    strip.corners = std::move(corners);
}

// Each triangle's winding relative to the lowest triangle of its patch,
// joining edges in triangle order and leaving out those that close a loop.
std::vector<uint8_t> windingsJoinedInOrder(const MeshTopology& topology, size_t triangles)
{
    const std::vector<uint32_t> neighbours = edgeNeighbours(topology);
    std::vector<uint32_t> parent(triangles), size(triangles, 1);
    std::vector<uint8_t> toParent(triangles, 0);
    std::iota(parent.begin(), parent.end(), 0u);
    const auto root = [&](uint32_t t, uint8_t& winding) {
        for (winding = 0; parent[t] != t; t = parent[t])
            winding ^= toParent[t];
        return t;
    };
    for (uint32_t t = 0; t < triangles; ++t) {
        for (int e = 0; e < 3; ++e) {
            const uint32_t entry = neighbours[t * 3 + e];
            const uint32_t other = entry & ~kSameDirectionBit;
            if (entry == kNoNeighbour || other < t)
                continue;
            uint8_t wt, wo;
            uint32_t rt = root(t, wt), ro = root(other, wo);
            if (rt == ro)
                continue;
            if (size[rt] < size[ro])
                std::swap(rt, ro);
            parent[ro] = rt;
            size[rt] += size[ro];
            toParent[ro] = wt ^ wo ^ (entry & kSameDirectionBit ? 1 : 0);
        }
    }
    std::vector<uint32_t> lowest(triangles, UINT32_MAX);
    std::vector<uint8_t> winding(triangles);
    for (uint32_t t = 0; t < triangles; ++t) {
        const uint32_t r = root(t, winding[t]);
        lowest[r] = std::min(lowest[r], t);
    }
    std::vector<uint8_t> relative(triangles);
    for (uint32_t t = 0; t < triangles; ++t) {
        uint8_t w;
        relative[t] = winding[t] ^ winding[lowest[root(t, w)]];
    }
    return relative;
}

struct PatchCase {
    const char* name;
    Strip (*make)();
};

Strip twistedBand(uint32_t segments)
{
    Strip strip;
    addBand(strip, segments, true, 0);
    return strip;
}

const PatchCase kPatchCases[] = {
    {"SmallTwistedBand", [] { return twistedBand(50); }},
    // Its triangles fill three of the chunks joined side by side.
    {"TwistedBandOverSeveralChunks", [] { return twistedBand(70000); }},
    {"TwistedBandShuffledAndFlipped",
     [] {
         Strip strip = twistedBand(70000);
         shuffleAndFlip(strip, 11);
         return strip;
     }},
    {"PlainBandShuffledAndFlipped",
     [] {
         Strip strip;
         addBand(strip, 70000, false, 0);
         shuffleAndFlip(strip, 12);
         return strip;
     }},
    {"TwistedAndPlainBandsMixed",
     [] {
         Strip strip;
         addBand(strip, 40000, true, 0);
         addBand(strip, 40000, false, 5);
         shuffleAndFlip(strip, 13);
         return strip;
     }},
};

class OrientPatches : public ::testing::TestWithParam<PatchCase> {};

}  // namespace

TEST_P(OrientPatches, WindEachTriangleAsJoiningItsEdgesInOrderDoes)
{
    const Strip strip = GetParam().make();
    const Triangles triangles{strip.positions, strip.corners};
    const size_t count = triangles.count();
    const MeshTopology topology = buildTopology(triangles);
    const std::vector<uint8_t> expected = windingsJoinedInOrder(topology, count);

    // Every triangle wound as the first of its patch is seen from its
    // counter-clockwise side, so each patch shows that side of its first
    // triangle and every other triangle the side its winding gives.
    SideVotes votes;
    votes.pixels.assign(count * 2, 0);
    for (size_t t = 0; t < count; ++t) {
        if (expected[t] == 0)
            votes.pixels[t * 2] = 1;
    }
    for (const unsigned threads : {1u, 4u}) {
        setWorkerCount(threads);
        const Orientation orientation = orientByVisibility(triangles, topology, votes, true);
        size_t wrong = 0, firstWrong = 0;
        for (size_t t = 0; t < count; ++t) {
            const uint8_t wanted = expected[t] ? 0 : kShowCounterClockwise;
            if (orientation.sides[t] != wanted && wrong++ == 0)
                firstWrong = t;
        }
        EXPECT_EQ(wrong, 0u) << threads << " threads: first at triangle " << firstWrong << " of " << count;
    }
    setWorkerCount(1);
}

INSTANTIATE_TEST_SUITE_P(Patches, OrientPatches, ::testing::ValuesIn(kPatchCases),
                         [](const auto& info) { return std::string(info.param.name); });
