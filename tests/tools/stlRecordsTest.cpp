// The records sngtool's STL reader makes of a file, which the later steps
// number their points from: each position once, in order of the first
// corner at it; -0 and +0 one position, NaNs apart by their bits; the
// corners of an ascii file's solids last solid first, as the importer
// walks its nodes. Checked against a one-thread weld on an ordered map, on
// files of more corners than the reader welds at a time, whose repeats lie
// both close together and far apart, read on one thread and on four, and
// the binary one also through a handed file, a piece on each thread.
// Catches: a corner welded only within its chunk, points numbered in the
// order threads found them, -0 and +0 apart, NaNs of two payloads made one.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fuzz/memoryFile.h"
#include "tests/tools/modelWriters.h"
#include "tools/sngtool/convert/parallelFor.h"
#include "tools/sngtool/convert/readStl.h"

namespace {

using Bits = std::array<uint32_t, 3>;

float fromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

uint32_t bitsWithoutNegativeZero(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits == 0x80000000u ? 0 : bits;
}

bool finite(const Bits& p)
{
    for (uint32_t bits : p) {
        if ((bits & 0x7f800000u) == 0x7f800000u)
            return false;
    }
    return true;
}

struct Records {
    std::vector<Bits> positions;
    std::vector<uint32_t> corners;
    size_t droppedNonFinite = 0;
};

// The solids' positions numbered in file order as they first come, their
// triangles last solid first, those with an infinite or NaN corner dropped.
Records weldedOnOneThread(const std::vector<std::vector<Triangle>>& solids)
{
    Records records;
    std::map<Bits, uint32_t> numbers;
    std::vector<std::vector<uint32_t>> cornersOfSolid;
    for (const std::vector<Triangle>& solid : solids) {
        cornersOfSolid.emplace_back();
        for (const Triangle& triangle : solid) {
            for (const auto& corner : triangle) {
                const Bits key{bitsWithoutNegativeZero(corner[0]), bitsWithoutNegativeZero(corner[1]),
                               bitsWithoutNegativeZero(corner[2])};
                const auto added = numbers.emplace(key, uint32_t(records.positions.size()));
                if (added.second)
                    records.positions.push_back(key);
                cornersOfSolid.back().push_back(added.first->second);
            }
        }
    }
    for (auto solid = cornersOfSolid.rbegin(); solid != cornersOfSolid.rend(); ++solid) {
        for (size_t t = 0; t < solid->size(); t += 3) {
            const uint32_t* c = solid->data() + t;
            if (finite(records.positions[c[0]]) && finite(records.positions[c[1]]) && finite(records.positions[c[2]]))
                records.corners.insert(records.corners.end(), c, c + 3);
            else
                ++records.droppedNonFinite;
        }
    }
    return records;
}

// Triangles over a grid of points, most corners near the points of the
// triangles before them and one in ten anywhere, so that a point's corners
// fall in one chunk of the reader's and in several; the origin first as -0,
// again in the last triangle and a chunk's corners on with its other zero
// signs, and, with `nans`, NaNs of two payloads.
std::vector<Triangle> cornersNearAndFar(int count, bool nans)
{
    std::mt19937 random(26);
    const int points = count / 2;
    auto point = [](int i) { return std::array<float, 3>{float(i % 97), float(i / 97 % 89) * 0.5f, float(i / (97 * 89))}; };
    std::vector<Triangle> triangles(static_cast<size_t>(count));
    for (int t = 0; t < count; ++t) {
        for (auto& corner : triangles[size_t(t)]) {
            const int near = std::min(points - 1, t / 2 + int(random() % 8));
            corner = point(random() % 10 == 0 ? int(random() % uint32_t(points)) : near);
        }
    }
    triangles.front()[0] = {-0.0f, 0.0f, -0.0f};
    triangles[65536 / 3 + 1][1] = {0.0f, -0.0f, 0.0f};
    triangles.back()[2] = triangles.front()[0];
    if (nans) {
        triangles[20][2] = {fromBits(0x7fc00001u), 1, 1};
        triangles[size_t(count) / 2][0] = {fromBits(0x7fc00002u), 1, 1};
        triangles[size_t(count) - 2][1] = {fromBits(0x7fc00001u), 1, 1};
    }
    return triangles;
}

std::string asciiStl(const std::vector<std::vector<Triangle>>& solids)
{
    std::string text;
    char line[128];
    for (const std::vector<Triangle>& solid : solids) {
        text += "solid part\n";
        for (const Triangle& triangle : solid) {
            text += "facet normal 0 0 1\nouter loop\n";
            for (const auto& c : triangle) {
                std::snprintf(line, sizeof(line), "vertex %.9g %.9g %.9g\n", c[0], c[1], c[2]);
                text += line;
            }
            text += "endloop\nendfacet\n";
        }
        text += "endsolid part\n";
    }
    return text;
}

struct File {
    const char* label;
    std::vector<std::vector<Triangle>> solids;
    std::string bytes;
};

std::vector<File> files()
{
    const std::vector<Triangle> binary = cornersNearAndFar(60000, true);
    const std::vector<Triangle> ascii = cornersNearAndFar(30000, false);
    const std::vector<std::vector<Triangle>> twoSolids{{ascii.begin(), ascii.begin() + 10000}, {ascii.begin() + 10000, ascii.end()}};
    return {{"binary", {binary}, binaryStl(binary)}, {"ascii in two solids", twoSolids, asciiStl(twoSolids)}};
}

TEST(StlRecords, NumberEachPositionOnceInOrderOfItsFirstCorner)
{
    for (const File& file : files()) {
        const Records expected = weldedOnOneThread(file.solids);
        for (unsigned threads : {1u, 4u}) {
            SCOPED_TRACE(std::string(file.label) + " on " + std::to_string(threads) + " threads");
            setWorkerCount(threads);
            std::vector<IndexedMesh> meshes(1);
            bool taken = readStlBytes(file.bytes, meshes[0]);
            if (file.solids.size() == 1) {
                MemoryFile handed(reinterpret_cast<const uint8_t*>(file.bytes.data()), file.bytes.size());
                meshes.emplace_back();
                taken = readStlMesh(handed, "model.stl", meshes.back()) && taken;
            }
            setWorkerCount(1);
            ASSERT_TRUE(taken);
            for (const IndexedMesh& mesh : meshes) {
                std::vector<Bits> positions(mesh.positions.size());
                std::memcpy(positions.data(), mesh.positions.data(), positions.size() * sizeof(Bits));
                EXPECT_EQ(positions.size(), expected.positions.size());
                EXPECT_TRUE(positions == expected.positions);
                EXPECT_EQ(mesh.corners.size(), expected.corners.size());
                EXPECT_TRUE(mesh.corners == expected.corners);
                EXPECT_EQ(mesh.droppedNonFinite, expected.droppedNonFinite);
            }
        }
    }
}

}  // namespace
