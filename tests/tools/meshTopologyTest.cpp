// The neighbours across the edges of a model's triangles, against a search
// of every triangle for each edge, and the corners at each point.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tools/sngtool/convert/meshTopology.h"
#include "tools/sngtool/convert/parallelFor.h"

namespace {

struct Model {
    const char* label;
    std::vector<Vector3> positions;
    std::vector<uint32_t> corners;
};

// The one other triangle with the edge from corner `edge` of `triangle` to
// the next, found by looking at all of them.
uint32_t searchedNeighbour(const MeshTopology& topology, size_t triangle, int edge)
{
    const uint32_t* v = &topology.vertexOf[triangle * 3];
    if (collapsed(topology, triangle))
        return kNoNeighbour;
    const uint32_t from = v[edge], to = v[(edge + 1) % 3];
    uint32_t found = kNoNeighbour;
    int others = 0;
    for (size_t t = 0; t < topology.vertexOf.size() / 3; ++t) {
        if (t == triangle || collapsed(topology, t))
            continue;
        const uint32_t* w = &topology.vertexOf[t * 3];
        for (int k = 0; k < 3; ++k) {
            if (w[k] == from && w[(k + 1) % 3] == to)
                found = uint32_t(t) | kSameDirectionBit, ++others;
            if (w[k] == to && w[(k + 1) % 3] == from)
                found = uint32_t(t), ++others;
        }
    }
    return others == 1 ? found : kNoNeighbour;
}

void expectSearchedNeighbours(const Model& model)
{
    const MeshTopology topology = buildTopology(Triangles{model.positions, model.corners});
    const std::vector<uint32_t> neighbours = edgeNeighbours(topology);
    ASSERT_EQ(neighbours.size(), model.corners.size()) << model.label;
    for (size_t t = 0; t < model.corners.size() / 3; ++t) {
        for (int e = 0; e < 3; ++e)
            EXPECT_EQ(neighbours[t * 3 + e], searchedNeighbour(topology, t, e))
                << model.label << ": triangle " << t << ", edge " << e;
    }
}

const std::vector<Vector3> kCorners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {-1, 0, 0}};

}  // namespace

TEST(EdgeNeighbours, AreWhatASearchOfEveryTriangleFinds)
{
    const std::vector<Model> models = {
        {"closed tetrahedron", kCorners, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3}},
        {"one flipped face", kCorners, {0, 2, 1, 0, 3, 1, 0, 3, 2, 1, 2, 3}},
        {"three fins on one edge", kCorners, {0, 1, 2, 1, 0, 3, 0, 1, 4}},
        {"two fins on one edge, one collapsed", kCorners, {0, 1, 2, 1, 0, 3, 0, 1, 1}},
        {"an open strip", kCorners, {0, 1, 2, 2, 1, 4, 2, 4, 3}},
        // Vertices 4 and 5 are 0 and 1 again, welded into their points.
        {"welded copies", {kCorners[0], kCorners[1], kCorners[2], kCorners[3], kCorners[0], kCorners[1]},
         {0, 1, 2, 5, 4, 3}},
    };
    for (const Model& model : models)
        expectSearchedNeighbours(model);

    // Random triangles over a few points: shared, non-manifold and border
    // edges and collapsed triangles all come up.
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> point(0, uint32_t(kCorners.size() - 1));
    for (int round = 0; round < 200; ++round) {
        Model model{"random", kCorners, {}};
        const int triangles = 1 + round % 12;
        for (int c = 0; c < triangles * 3; ++c)
            model.corners.push_back(point(random));
        const std::string label = "random round " + std::to_string(round);
        model.label = label.c_str();
        expectSearchedNeighbours(model);
    }
}

// The corners at each point, ascending and without those of collapsed
// triangles, against a plain pass over the corners, on a model of many
// points (the rings are built a range of points at a time) with corners in
// no particular order.
TEST(PointRings, HoldEachPointsCornersInOrder)
{
    std::mt19937 random(11);
    const uint32_t points = 70000;
    Model model{"random rings", {}, {}};
    for (uint32_t p = 0; p < points; ++p)
        model.positions.push_back({float(p), float(p % 7), 0});
    std::uniform_int_distribution<uint32_t> point(0, points - 1);
    for (int c = 0; c < 600000; ++c)
        model.corners.push_back(c % 97 == 0 && c % 3 == 1 ? model.corners.back() : point(random));
    for (const unsigned threads : {1u, 4u}) {
        setWorkerCount(threads);
        const MeshTopology topology = buildTopology(Triangles{model.positions, model.corners});
        setWorkerCount(1);
        std::vector<std::vector<uint32_t>> expected(topology.vertexCount);
        for (size_t t = 0; t < model.corners.size() / 3; ++t) {
            if (collapsed(topology, t))
                continue;
            for (int k = 0; k < 3; ++k)
                expected[topology.vertexOf[t * 3 + k]].push_back(uint32_t(t * 3 + k));
        }
        ASSERT_EQ(topology.ringStart.size(), size_t(topology.vertexCount) + 1);
        size_t wrong = 0;
        for (uint32_t p = 0; p < topology.vertexCount; ++p) {
            const std::vector<uint32_t> ring(topology.ring.begin() + topology.ringStart[p],
                                             topology.ring.begin() + topology.ringStart[p + 1]);
            wrong += ring != expected[p];
        }
        EXPECT_EQ(wrong, 0u) << threads << " threads";
        EXPECT_EQ(topology.ring.size(), topology.ringStart.back());
    }
}
