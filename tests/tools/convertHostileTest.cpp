// Models whose numbers and names are made to hurt (tests/tools/hostileModels.h):
// each conversion ends with status 0 or 1 and no signal; a failure says why
// in one line naming the file and writes nothing; a conversion keeps the
// triangle's shape, fitted or not, with unit normals toward the side shown;
// and no line on either stream holds a control character or reaches 300
// bytes. Catches: the rasteriser writing outside its views for corners off
// them, a fit that loses a model smaller than float's resolution where it
// lies or overflows near float's limit, normals that vanish or overflow for
// tiny or huge triangles, a model of one point or line written as if it
// showed something, infinities passed on, every read error called "Is a
// directory", a file's control characters or 4 KB texts reaching the
// terminal.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/hostileModels.h"
#include "tests/tools/toolRunner.h"
#include "tools/sngtool/convert/fitToView.h"

namespace {

using Point = std::array<double, 3>;

Point toPoint(const std::array<float, 3>& p) { return {p[0], p[1], p[2]}; }
Point toPoint(const Vector3& p) { return {p.x, p.y, p.z}; }
Point minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point cross(const Point& a, const Point& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double length(const Point& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// The three edge lengths, longest first, over the longest: the triangle's
// shape whatever its size and place.
std::array<double, 2> shape(const Point& a, const Point& b, const Point& c)
{
    std::array<double, 3> edges{length(minus(b, a)), length(minus(c, b)), length(minus(a, c))};
    std::sort(edges.begin(), edges.end());
    return {edges[1] / edges[2], edges[0] / edges[2]};
}

bool near(double a, double b, double relative) { return std::fabs(a - b) <= relative * std::max(std::fabs(a), std::fabs(b)); }

// What every run must show on its streams.
void expectPrintable(const std::string& text, const char* stream)
{
    for (const char byte : text) {
        const unsigned char c = static_cast<unsigned char>(byte);
        ASSERT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7f)) << stream << " holds control character " << int(c) << ": "
                                                            << text;
    }
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start))
        EXPECT_LT(end + 1 - start, 300u) << stream << " line: " << text.substr(start, end - start);
    EXPECT_EQ(start, text.size()) << stream << " ends without a line end";
}

class HostileModelTest : public ::testing::TestWithParam<HostileModel> {
protected:
    void SetUp() override
    {
        writeBytes(output / "Vertices.sng", std::string(36, '\x01'));
        writeBytes(output / "Normals.sng", std::string(36, '\x02'));
        writeBytes(output / "Colors.sng", std::string(48, '\x03'));
        before = meshFileBytes(output.path());
    }

    TempFolder scratch;
    TempFolder output;
    std::vector<std::string> before;
};

// The written triangles against the file's: the same shape (and, not
// fitted, the same corners), normals of unit length toward the side the
// viewer draws, clockwise seen from there; fitted, the bounding sphere the fit
// promises.
void checkMesh(const HostileModel& model, const MeshArrays& mesh, bool fitted)
{
    ASSERT_EQ(mesh.numVerts % 3, 0);
    Point low{HUGE_VAL, HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int32_t t = 0; t < mesh.numVerts / 3; ++t) {
        Point p[3];
        for (int k = 0; k < 3; ++k) {
            const Vector3& v = mesh.vertices[t * 3 + k];
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << "corner " << t * 3 + k;
            p[k] = toPoint(v);
            for (int i = 0; i < 3; ++i)
                low[i] = std::min(low[i], p[k][i]), high[i] = std::max(high[i], p[k][i]);
        }
        // Seen from the side shown, a..c turns clockwise: the normal is (c - a) x (b - a).
        const Point face = cross(minus(p[2], p[0]), minus(p[1], p[0]));
        ASSERT_GT(length(face), 0) << "triangle " << t << " lost its area";
        for (int k = 0; k < 3; ++k) {
            const Point n = toPoint(mesh.normals[t * 3 + k]);
            EXPECT_NEAR(length(n), 1, 1e-5) << "normal " << t * 3 + k;
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(n[i], face[i] / length(face), 1e-4) << "normal " << t * 3 + k << " is not the face's";
        }
        // Its file triangle: one of the same shape and, not fitted, the same corners.
        const auto written = shape(p[0], p[1], p[2]);
        bool found = false;
        for (const Triangle& file : model.triangles) {
            const Point f[3] = {toPoint(file[0]), toPoint(file[1]), toPoint(file[2])};
            const auto expected = shape(f[0], f[1], f[2]);
            const auto isCorner = [&](const Point& corner) {
                return std::any_of(f, f + 3, [&](const Point& q) {
                    return near(q[0], corner[0], 1e-6) && near(q[1], corner[1], 1e-6) && near(q[2], corner[2], 1e-6);
                });
            };
            found = found || (near(expected[0], written[0], 1e-3) && near(expected[1], written[1], 1e-3) &&
                              (fitted || std::all_of(p, p + 3, isCorner)));
        }
        EXPECT_TRUE(found) << "triangle " << t << (fitted ? " lost its shape" : " lost its shape or moved without fitting");
    }
    if (fitted) {
        const double radius = length(minus(high, low)) / 2;
        EXPECT_NEAR(radius, kFitDistance * std::tan(M_PI / 6) * kFitViewShare, 1e-3 * radius);
    }
}

TEST_P(HostileModelTest, EndsWithItsStatusAndOneClearLine)
{
    const HostileModel& model = GetParam();
    const std::string path = scratch / model.fileName;
    if (model.linkTo != nullptr)
        std::filesystem::create_symlink(model.linkTo, path);
    else
        writeBytes(path, model.contents);
    std::vector<std::string> arguments{"convert", path, output.path()};
    arguments.insert(arguments.end(), model.options.begin(), model.options.end());

    const ToolRun run = runSngtool(arguments);
    ASSERT_EQ(run.status, model.status) << run.err;
    expectPrintable(run.out, "stdout");
    expectPrintable(run.err, "stderr");
    if (model.says.empty())
        EXPECT_EQ(run.err, "");
    else
        EXPECT_NE(run.err.find(model.says), std::string::npos) << run.err;
    if (model.status != 0) {
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(meshFileBytes(output.path()) == before) << "the existing mesh changed";
        EXPECT_EQ(folderEntries(output.path()).size(), 3u);
        return;
    }
    const bool fitted = std::find(model.options.begin(), model.options.end(), "--no-fit") == model.options.end();
    checkMesh(model, loadMeshFolder(output.path()), fitted);
}

INSTANTIATE_TEST_SUITE_P(Models, HostileModelTest, ::testing::ValuesIn(hostileModels()),
                         [](const ::testing::TestParamInfo<HostileModel>& info) { return info.param.label; });

// A model deep in folders, which every message names: each line stays under
// 300 bytes and still shows where the path starts and which file it is.
TEST(LongPaths, AreCutInTheirMiddleToKeepEachLineShort)
{
    TempFolder scratch;
    std::string folder = scratch.path();
    for (int depth = 0; depth < 16; ++depth)
        folder += "/folder " + std::to_string(depth) + " of the downloaded models";
    std::filesystem::create_directories(folder);
    const std::string broken = folder + "/point.obj", model = folder + "/title.obj";
    writeBytes(broken, "v 1 1 1\nv 1 1 1\nv 1 1 1\nf 1 2 3\n");
    writeBytes(model, "mtllib a\x1b]0;owned\x07.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    ASSERT_GT(folder.size(), 500u);

    const ToolRun failed = runSngtool({"convert", broken, folder});
    EXPECT_EQ(failed.status, 1);
    expectPrintable(failed.err, "stderr");
    EXPECT_EQ(failed.err.rfind("sngtool convert: cannot convert " + scratch.path() + "/folder 0 of", 0), 0u) << failed.err;
    EXPECT_NE(failed.err.find("/point.obj: nothing to show: all its points are in one place\n"), std::string::npos)
        << failed.err;

    const ToolRun converted = runSngtool({"convert", model, folder});
    EXPECT_EQ(converted.status, 0) << converted.err;
    expectPrintable(converted.out, "stdout");
    expectPrintable(converted.err, "stderr");
    // The summary keeps its counts whole, between two cut paths.
    EXPECT_NE(converted.out.find(": 2 triangles (6 vertices) from " + scratch.path()), std::string::npos)
        << converted.out;
    EXPECT_NE(converted.out.find("/title.obj; 0 turned to show their outside, 1 shown from both sides (written twice)\n"),
              std::string::npos)
        << converted.out;
}

}  // namespace
