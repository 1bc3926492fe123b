// The fast PLY reader against assimp: the same small mesh written as ascii
// and binary PLY (with normals, uchar or float colours, extra properties,
// CRLF lines) and as OBJ, which assimp reads, must give the same triangles.
// Catches: corners taken from the wrong vertex or in the wrong order, a
// property read at the wrong offset or as the wrong type, colours scaled
// wrongly, normals not made unit, a file it should leave to assimp (a quad)
// read wrongly, and non-finite corners kept.
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/toolRunner.h"

namespace {

// A tetrahedron with a colour and a normal at each corner.
const float kPositions[4][3] = {{0, 0, 0}, {1.5f, 0, 0}, {0, 2.25f, 0}, {0.25f, 0.5f, -1.75f}};
const float kNormals[4][3] = {{0, 0, 2}, {1, 0, 0}, {0, 3, 0}, {0, 0, -1}};
const uint8_t kColours[4][3] = {{255, 0, 0}, {0, 102, 0}, {0, 0, 51}, {204, 153, 255}};
const int32_t kFaces[4][3] = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};

enum class Colours { none, uchar, floats };

struct PlyCase {
    const char* label;
    bool binary;
    bool normals;
    Colours colours;
    bool extraProperty;  // an unused property between the others
    bool crlf;           // ascii lines end in CR LF
};

void PrintTo(const PlyCase& value, std::ostream* out) { *out << value.label; }

template <class T>
void append(std::string& out, T value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", value);
    return text;
}

std::string writePly(const PlyCase& c)
{
    const std::string end = c.crlf ? "\r\n" : "\n";
    std::string ply = "ply" + end + "format " + (c.binary ? "binary_little_endian" : "ascii") + " 1.0" + end +
                      "comment written by the test" + end + "element vertex 4" + end +
                      "property float x" + end + "property float y" + end + "property float z" + end;
    if (c.extraProperty)
        ply += "property double quality" + end;
    if (c.normals)
        ply += "property float nx" + end + "property float ny" + end + "property float nz" + end;
    const char* colourType = c.colours == Colours::uchar ? "uchar" : "float";
    if (c.colours != Colours::none)
        ply += std::string("property ") + colourType + " red" + end + "property " + colourType + " green" + end +
               "property " + colourType + " blue" + end;
    ply += "element face 4" + end + "property list uchar int vertex_indices" + end + "end_header" + end;
    for (int v = 0; v < 4; ++v) {
        std::vector<double> values(kPositions[v], kPositions[v] + 3);
        if (c.extraProperty)
            values.push_back(0.125 * v);
        if (c.normals)
            values.insert(values.end(), kNormals[v], kNormals[v] + 3);
        for (int k = 0; k < 3 && c.colours != Colours::none; ++k)
            values.push_back(c.colours == Colours::uchar ? kColours[v][k] : kColours[v][k] / 255.0);
        const size_t colourStart = values.size() - (c.colours == Colours::none ? 0 : 3);
        for (size_t i = 0; i < values.size(); ++i) {
            const bool isColour = i >= colourStart;
            const bool isExtra = c.extraProperty && i == 3;
            if (c.binary) {
                if (isColour && c.colours == Colours::uchar)
                    append(ply, uint8_t(values[i]));
                else if (isExtra)
                    append(ply, values[i]);
                else
                    append(ply, float(values[i]));
            } else {
                ply += (i ? " " : "") + number(float(values[i]));
            }
        }
        if (!c.binary)
            ply += end;
    }
    for (const auto& f : kFaces) {
        if (c.binary) {
            append(ply, uint8_t(3));
            for (int32_t i : f)
                append(ply, i);
        } else {
            ply += "3 " + std::to_string(f[0]) + " " + std::to_string(f[1]) + " " + std::to_string(f[2]) + end;
        }
    }
    return ply;
}

// The same mesh as OBJ, colours after the positions as assimp reads them.
std::string writeObj(const PlyCase& c)
{
    std::string obj;
    for (int v = 0; v < 4; ++v) {
        obj += "v " + number(kPositions[v][0]) + " " + number(kPositions[v][1]) + " " + number(kPositions[v][2]);
        for (int k = 0; k < 3 && c.colours != Colours::none; ++k)
            obj += " " + number(kColours[v][k] / 255.0f);
        obj += "\n";
        obj += "vn " + number(kNormals[v][0]) + " " + number(kNormals[v][1]) + " " + number(kNormals[v][2]) + "\n";
    }
    for (const auto& f : kFaces) {
        obj += "f";
        for (int32_t i : f)
            obj += " " + std::to_string(i + 1) + (c.normals ? "//" + std::to_string(i + 1) : "");
        obj += "\n";
    }
    return obj;
}

const PlyCase kCases[] = {
    {"AsciiPositionsOnly", false, false, Colours::none, false, false},
    {"AsciiNormalsUcharColours", false, true, Colours::uchar, false, false},
    {"AsciiFloatColoursExtraPropertyCrlf", false, true, Colours::floats, true, true},
    {"BinaryPositionsOnly", true, false, Colours::none, false, false},
    {"BinaryNormalsUcharColoursExtraProperty", true, true, Colours::uchar, true, false},
    {"BinaryFloatColours", true, false, Colours::floats, false, false},
};

class FastPly : public ::testing::TestWithParam<PlyCase> {
protected:
    std::vector<std::string> convert(const std::string& model)
    {
        const ToolRun run = runSngtool({"convert", model, output.path(), "--no-fit", "--no-shade"});
        EXPECT_EQ(run.status, 0) << run.err;
        return meshFileBytes(output.path());
    }

    TempFolder inputs;
    TempFolder output;
};

TEST_P(FastPly, ReadsWhatAssimpReadsFromTheSameMesh)
{
    const PlyCase& c = GetParam();
    writeBytes(inputs / "mesh.ply", writePly(c));
    writeBytes(inputs / "mesh.obj", writeObj(c));
    const std::vector<std::string> ply = convert(inputs / "mesh.ply");
    const std::vector<std::string> obj = convert(inputs / "mesh.obj");
    ASSERT_EQ(ply.size(), 3u);
    ASSERT_EQ(ply[0].size(), 4u * 3 * 12);
    EXPECT_TRUE(ply[0] == obj[0]) << "positions differ";
    EXPECT_TRUE(ply[1] == obj[1]) << "normals differ";
    if (c.colours != Colours::none) {
        EXPECT_TRUE(ply[2] == obj[2]) << "colours differ";
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, FastPly, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PlyCase>& info) { return info.param.label; });

// A quad, which the fast reader leaves to assimp, and a triangle with a
// corner at infinity, which is dropped with a warning.
TEST(FastPlyEdges, QuadsGoToAssimpAndNonFiniteCornersAreDropped)
{
    TempFolder inputs, output;
    const std::string header = "ply\nformat ascii 1.0\nelement vertex 5\nproperty float x\nproperty float y\n"
                               "property float z\nelement face 2\nproperty list uchar int vertex_indices\nend_header\n"
                               "0 0 0\n1 0 0\n1 1 0\n0 1 0\n";
    writeBytes(inputs / "quad.ply", header + "0 0 5\n4 0 1 2 3\n3 0 1 4\n");
    ToolRun run = runSngtool({"convert", inputs / "quad.ply", output.path(), "--one-sided"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(loadMeshFolder(output.path()).numVerts, 9);

    writeBytes(inputs / "infinite.ply", header + "inf 0 5\n3 0 1 2\n3 0 1 4\n");
    run = runSngtool({"convert", inputs / "infinite.ply", output.path(), "--one-sided"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(loadMeshFolder(output.path()).numVerts, 3);
    EXPECT_NE(run.err.find("dropped 1 triangles with infinite or NaN coordinates"), std::string::npos) << run.err;
}

}  // namespace
