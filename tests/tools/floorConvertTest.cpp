// The benchmark's one-thread floor program against sngtool: with the file's
// winding kept (no orientation step to leave out), the floor's three files
// must be sngtool's byte for byte, for each format it reads, or its time is
// no floor for the same job. Catches: a weld, smooth-normal, fit or shading
// step that drifted from the converter's, and groups or faces taken in
// another order.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/modelWriters.h"
#include "tests/tools/toolRunner.h"

namespace {

struct FloorCase {
    const char* label;
    const char* name;
    std::string (*bytes)();
};

void PrintTo(const FloorCase& value, std::ostream* out) { *out << value.label; }

// A sphere and a cube apart, the cube in a group of its own.
std::string groupedObj()
{
    std::string obj = objText(sphereTriangles(10, 16));
    std::string cube = objText(cubeTriangles());
    // The cube's faces name the vertices after the sphere's.
    const size_t sphereVertices = sphereTriangles(10, 16).size() * 3;
    std::string shifted;
    for (size_t at = 0; at < cube.size();) {
        const size_t end = cube.find('\n', at);
        std::string line = cube.substr(at, end - at);
        if (line[0] == 'f') {
            std::string renumbered = "f";
            for (size_t i = 2; i < line.size();) {
                const size_t space = line.find(' ', i);
                renumbered += " " + std::to_string(std::stoul(line.substr(i, space - i)) + sphereVertices);
                i = space == std::string::npos ? line.size() : space + 1;
            }
            line = renumbered;
        }
        shifted += line + "\n";
        at = end + 1;
    }
    return obj + "g cube\n" + shifted;
}

std::string asciiPly()
{
    const std::vector<Triangle> triangles = sphereTriangles(8, 12);
    std::string ply = "ply\nformat ascii 1.0\nelement vertex " + std::to_string(triangles.size() * 3) +
                      "\nproperty float x\nproperty float y\nproperty float z\nproperty uchar red\n"
                      "property uchar green\nproperty uchar blue\nelement face " + std::to_string(triangles.size()) +
                      "\nproperty list uchar int vertex_indices\nend_header\n";
    for (size_t t = 0; t < triangles.size(); ++t) {
        for (const auto& p : triangles[t]) {
            char line[96];
            std::snprintf(line, sizeof(line), "%.9g %.9g %.9g %zu 128 %zu\n", p[0], p[1], p[2], t % 256, (t * 7) % 256);
            ply += line;
        }
    }
    for (size_t t = 0; t < triangles.size(); ++t)
        ply += "3 " + std::to_string(3 * t) + " " + std::to_string(3 * t + 1) + " " + std::to_string(3 * t + 2) + "\n";
    return ply;
}

std::string sphereStl() { return binaryStl(sphereTriangles(12, 20)); }

std::string asciiStl()
{
    std::string stl = "solid sphere\n";
    char line[96];
    for (const Triangle& t : sphereTriangles(9, 14)) {
        stl += " facet normal 0 0 0\n  outer loop\n";
        for (const auto& p : t) {
            std::snprintf(line, sizeof(line), "   vertex %.7g %.7g %.7g\n", p[0], p[1], p[2]);
            stl += line;
        }
        stl += "  endloop\n endfacet\n";
    }
    return stl + "endsolid sphere\n";
}

const FloorCase kCases[] = {
    {"AsciiPlyWithColours", "model.ply", asciiPly},
    {"ObjWithGroups", "model.obj", groupedObj},
    {"BinaryStl", "model.stl", sphereStl},
    {"AsciiStl", "model.stl", asciiStl},
};

class FloorConvert : public ::testing::TestWithParam<FloorCase> {};

TEST_P(FloorConvert, WritesSngtoolsFilesWithTheWindingKept)
{
    TempFolder inputs, floor, tool;
    const std::string model = inputs / GetParam().name;
    writeBytes(model, GetParam().bytes());
    const ToolRun floorRun = runProgram(FLOOR_CONVERT_PATH, {model, floor.path()});
    ASSERT_EQ(floorRun.status, 0) << floorRun.err;
    const ToolRun toolRun = runSngtool({"convert", model, tool.path(), "--keep-winding", "--one-sided"});
    ASSERT_EQ(toolRun.status, 0) << toolRun.err;
    const std::vector<std::string> ours = meshFileBytes(floor.path()), theirs = meshFileBytes(tool.path());
    ASSERT_EQ(ours.size(), 3u);
    EXPECT_GT(ours[0].size(), 0u);
    EXPECT_TRUE(ours[0] == theirs[0]) << "positions differ";
    EXPECT_TRUE(ours[1] == theirs[1]) << "normals differ";
    EXPECT_TRUE(ours[2] == theirs[2]) << "colours differ";
}

INSTANTIATE_TEST_SUITE_P(Formats, FloorConvert, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FloorCase>& info) { return info.param.label; });

}  // namespace
