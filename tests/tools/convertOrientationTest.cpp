// Orientation by what is seen from outside, on small models that each show
// one fault of real files. Every output triangle is checked from the files:
// each edge of a closed shell runs once each way (consistent winding), each
// closed shell's signed volume has the sign of a visible outside (or of a
// visible inside, for a cavity), every normal points to the side the viewer
// draws, and a sheet is there from both sides. Then the model is drawn from
// the start camera as the viewer draws it. Catches: an inside-out model
// shown from inside, flipped triangles left as holes, a part left inside
// out, small parts lost in the coarse views of a big model, a sheet that
// vanishes from behind, a cavity turned outward, a solid inside a cavity
// taken for another cavity, normals (and so the baked light) for the hidden
// side.
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/tools/startViewRender.h"
#include "tests/tools/toolRunner.h"

namespace {

struct Model {
    std::vector<glm::dvec3> vertices;
    std::vector<std::array<int, 3>> faces;  // counter-clockwise seen from the side meant to be seen

    void add(const Model& part, bool insideOut)
    {
        const int base = int(vertices.size());
        vertices.insert(vertices.end(), part.vertices.begin(), part.vertices.end());
        for (auto f : part.faces)
            faces.push_back(insideOut ? std::array<int, 3>{base + f[0], base + f[2], base + f[1]}
                                      : std::array<int, 3>{base + f[0], base + f[1], base + f[2]});
    }

    std::string obj() const
    {
        std::string text;
        char line[128];
        for (const glm::dvec3& v : vertices) {
            std::snprintf(line, sizeof(line), "v %.9g %.9g %.9g\n", v.x, v.y, v.z);
            text += line;
        }
        for (auto f : faces)
            text += "f " + std::to_string(f[0] + 1) + " " + std::to_string(f[1] + 1) + " " + std::to_string(f[2] + 1) + "\n";
        return text;
    }
};

// A closed UV sphere, wound counter-clockwise seen from outside.
Model sphere(glm::dvec3 centre, double radius, int rings = 10, int segments = 20)
{
    Model m;
    m.vertices.push_back(centre + glm::dvec3(0, radius, 0));
    for (int r = 1; r < rings; ++r) {
        const double theta = M_PI * r / rings;
        for (int s = 0; s < segments; ++s) {
            const double phi = 2 * M_PI * s / segments;
            m.vertices.push_back(centre + radius * glm::dvec3(std::sin(theta) * std::cos(phi), std::cos(theta),
                                                              std::sin(theta) * std::sin(phi)));
        }
    }
    m.vertices.push_back(centre - glm::dvec3(0, radius, 0));
    const int south = int(m.vertices.size()) - 1;
    auto ring = [segments](int r, int s) { return 1 + (r - 1) * segments + s % segments; };
    for (int s = 0; s < segments; ++s) {
        m.faces.push_back({0, ring(1, s + 1), ring(1, s)});
        m.faces.push_back({south, ring(rings - 1, s), ring(rings - 1, s + 1)});
        for (int r = 1; r + 1 < rings; ++r) {
            m.faces.push_back({ring(r, s), ring(r, s + 1), ring(r + 1, s + 1)});
            m.faces.push_back({ring(r, s), ring(r + 1, s + 1), ring(r + 1, s)});
        }
    }
    return m;
}

// A box, each side split into 2 x 2 squares, wound counter-clockwise seen
// from outside.
Model box(glm::dvec3 centre, double half)
{
    Model m;
    std::map<std::tuple<int, int, int>, int> index;
    auto vertex = [&](int x, int y, int z) {
        const auto key = std::make_tuple(x, y, z);
        if (!index.count(key)) {
            index[key] = int(m.vertices.size());
            m.vertices.push_back(centre + half * glm::dvec3(x - 1, y - 1, z - 1));
        }
        return index[key];
    };
    // Each side: the axis it faces along, and two axes that span it with
    // their cross product pointing outward.
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (int i = 0; i < 2; ++i) {
                for (int j = 0; j < 2; ++j) {
                    int corners[4];
                    const int du[4] = {0, 1, 1, 0}, dv[4] = {0, 0, 1, 1};
                    for (int k = 0; k < 4; ++k) {
                        int c[3];
                        c[axis] = side * 2;
                        c[u] = i + du[k];
                        c[v] = j + dv[k];
                        corners[k] = vertex(c[0], c[1], c[2]);
                    }
                    if (side == 1) {
                        m.faces.push_back({corners[0], corners[1], corners[2]});
                        m.faces.push_back({corners[0], corners[2], corners[3]});
                    } else {
                        m.faces.push_back({corners[0], corners[2], corners[1]});
                        m.faces.push_back({corners[0], corners[3], corners[2]});
                    }
                }
            }
        }
    }
    return m;
}

// An open, gently curved sheet: as much seen from below as from above.
Model sheet()
{
    constexpr int kCells = 8;
    Model m;
    for (int i = 0; i <= kCells; ++i) {
        for (int j = 0; j <= kCells; ++j) {
            const double x = i / double(kCells) * 2 - 1, z = j / double(kCells) * 2 - 1;
            m.vertices.push_back({x, 0.15 * std::sin(2 * x) * std::cos(2 * z), z});
        }
    }
    for (int i = 0; i < kCells; ++i) {
        for (int j = 0; j < kCells; ++j) {
            const int a = i * (kCells + 1) + j, b = a + kCells + 1;
            m.faces.push_back({a, a + 1, b + 1});
            m.faces.push_back({a, b + 1, b});
        }
    }
    return m;
}

// Where a case's parts are: closed shells told apart by x, each with the
// sign its volume should have once the outside (or for a cavity, the
// inside) is what the viewer draws.
constexpr double kFar = 1e9;

struct Shell {
    double minX, maxX;            // centroids of its triangles lie in between
    double minRadius, maxRadius;  // and this far from the centre (tells nested boxes apart)
    glm::dvec3 centre;
    bool cavity;
};

struct OrientationCase {
    const char* label;
    Model (*make)();
    std::vector<Shell> shells;  // closed parts; none for a sheet
    bool sheet;
};

void PrintTo(const OrientationCase& value, std::ostream* out) { *out << value.label; }

Model insideOutSphere()
{
    Model m;
    m.add(sphere({0, 0, 0}, 1), true);
    return m;
}

// Flips a fixed pseudo-random third of the triangles.
void flipAThird(Model& m)
{
    uint32_t state = 12345;
    for (auto& f : m.faces) {
        state = state * 1103515245u + 12345u;
        if ((state >> 16) % 3 == 0)
            std::swap(f[1], f[2]);
    }
}

Model thirdFlipped()
{
    Model m = sphere({0, 0, 0}, 1);
    flipAThird(m);
    return m;
}

Model twoShells()
{
    Model m;
    m.add(sphere({-1.5, 0, 0}, 1), false);
    m.add(sphere({1.5, 0, 0}, 1), true);
    return m;
}

Model openSheet()
{
    Model m;
    m.add(sheet(), false);
    return m;
}

// A box of side 2 with a cube-shaped cavity of side 1 inside it, the cavity
// wound like a solid (outward), as a careless export leaves it.
Model boxWithCavity()
{
    Model m;
    m.add(box({0, 0, 0}, 1), true);
    m.add(box({0, 0, 0}, 0.5), false);
    return m;
}

// The box with its cavity, and inside the cavity a solid box wound inside
// out: two closed parts that no view sees, one inside the other. The solid
// is inside two other shells, so it shows its outside.
Model solidInACavity()
{
    Model m = boxWithCavity();
    m.add(box({0, 0, 0}, 0.2), true);
    return m;
}

// A dense sphere, a third of it flipped, with a row of small spheres inside
// out beside it: enough triangles for coarse views (180k) or the fewest
// (540k), in which each small one is a few pixels across, and more closed
// parts than the votes' fallback for unseen ones takes.
constexpr int kSmallShells = 20;
glm::dvec3 smallShellCentre(int i) { return {0.5 + 0.25 * i, 0, 0}; }

Model smallShellsBesideADenseSphere(int rings)
{
    Model m;
    Model dense = sphere({-1.5, 0, 0}, 1, rings, rings);
    flipAThird(dense);
    m.add(dense, false);
    for (int i = 0; i < kSmallShells; ++i)
        m.add(sphere(smallShellCentre(i), 0.1), true);
    return m;
}

std::vector<Shell> denseAndSmallShells()
{
    std::vector<Shell> shells{{-3, 0, 0, kFar, {-1.5, 0, 0}, false}};
    for (int i = 0; i < kSmallShells; ++i)
        shells.push_back({smallShellCentre(i).x - 0.12, smallShellCentre(i).x + 0.12, 0, kFar, smallShellCentre(i), false});
    return shells;
}

const OrientationCase kCases[] = {
    {"ClosedInsideOut", insideOutSphere, {{-2, 2, 0, kFar, {0, 0, 0}, false}}, false},
    {"ThirdFlipped", thirdFlipped, {{-2, 2, 0, kFar, {0, 0, 0}, false}}, false},
    {"TwoShellsOneInsideOut", twoShells, {{-3, 0, 0, kFar, {-1.5, 0, 0}, false}, {0, 3, 0, kFar, {1.5, 0, 0}, false}},
     false},
    {"OpenSheet", openSheet, {}, true},
    // The boxes' triangles lie 1.25 times their half side from the centre.
    {"BoxWithCavity", boxWithCavity, {{-2, 2, 0.9, kFar, {0, 0, 0}, false}, {-2, 2, 0, 0.9, {0, 0, 0}, true}}, false},
    {"SolidInACavity",
     solidInACavity,
     {{-2, 2, 0.9, kFar, {0, 0, 0}, false}, {-2, 2, 0.4, 0.9, {0, 0, 0}, true}, {-2, 2, 0, 0.4, {0, 0, 0}, false}},
     false},
    {"SmallShellsBesideADenseOne", [] { return smallShellsBesideADenseSphere(300); }, denseAndSmallShells(), false},
    {"SmallShellsBesideADenserOne", [] { return smallShellsBesideADenseSphere(520); }, denseAndSmallShells(), false},
};

glm::dvec3 at(const MeshArrays& mesh, int i) { return {mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z}; }

// The normal of output triangle t toward the side the viewer draws: the
// side from which it appears clockwise.
glm::dvec3 drawnSide(const MeshArrays& mesh, int t)
{
    return -glm::normalize(glm::cross(at(mesh, t * 3 + 1) - at(mesh, t * 3), at(mesh, t * 3 + 2) - at(mesh, t * 3)));
}

glm::dvec3 centroid(const MeshArrays& mesh, int t)
{
    return (at(mesh, t * 3) + at(mesh, t * 3 + 1) + at(mesh, t * 3 + 2)) / 3.0;
}

bool inShell(const Shell& shell, const glm::dvec3& c)
{
    const double radius = glm::length(c - shell.centre);
    return c.x >= shell.minX && c.x <= shell.maxX && radius >= shell.minRadius && radius < shell.maxRadius;
}

class ConvertOrientation : public ::testing::TestWithParam<OrientationCase> {
protected:
    MeshArrays convert(const std::vector<std::string>& options)
    {
        std::vector<std::string> arguments{"convert", model, output.path()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        last = runSngtool(arguments);
        EXPECT_EQ(last.status, 0) << last.err;
        return loadMeshFolder(output.path());
    }

    void SetUp() override
    {
        source = GetParam().make();
        model = inputs / "model.obj";
        writeBytes(model, source.obj());
    }

    TempFolder inputs;
    TempFolder output;
    std::string model;
    Model source;
    ToolRun last;
};

TEST_P(ConvertOrientation, EveryTriangleShowsTheSideSeenFromOutside)
{
    const OrientationCase& c = GetParam();
    const MeshArrays mesh = convert({"--no-fit"});
    const int triangles = mesh.numVerts / 3;
    ASSERT_EQ(triangles, int(source.faces.size()) * (c.sheet ? 2 : 1)) << last.out;
    EXPECT_EQ(last.err, "");

    // Normals point to the side drawn.
    for (int t = 0; t < triangles; ++t) {
        const glm::dvec3 side = drawnSide(mesh, t);
        for (int k = 0; k < 3; ++k) {
            const Vector3& n = mesh.normals[t * 3 + k];
            ASSERT_GT(glm::dot(glm::dvec3(n.x, n.y, n.z), side), 0.1) << "normal " << k << " of triangle " << t;
        }
    }

    if (c.sheet) {
        // Each triangle and its twin: the same corners, the other way round.
        for (int t = 0; t < triangles; t += 2) {
            EXPECT_EQ(at(mesh, t * 3), at(mesh, t * 3 + 3)) << "triangle " << t;
            EXPECT_EQ(at(mesh, t * 3 + 1), at(mesh, t * 3 + 5)) << "triangle " << t;
            EXPECT_EQ(at(mesh, t * 3 + 2), at(mesh, t * 3 + 4)) << "triangle " << t;
        }
        EXPECT_NE(last.out.find(std::to_string(source.faces.size()) + " shown from both sides"), std::string::npos)
            << last.out;
        const ToolRun report = runSngtool({"info", output.path(), "--json"});
        ASSERT_EQ(report.status, 0) << report.err;
        EXPECT_EQ(nlohmann::json::parse(report.out)["twoSidedPairs"], source.faces.size()) << report.out;
        return;
    }

    // Every edge runs once each way: the winding agrees across the shell.
    std::map<std::pair<std::array<float, 3>, std::array<float, 3>>, int> edges;
    auto key = [&](int i) { return std::array<float, 3>{mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z}; };
    for (int t = 0; t < triangles; ++t) {
        for (int e = 0; e < 3; ++e)
            ++edges[{key(t * 3 + e), key(t * 3 + (e + 1) % 3)}];
    }
    for (const auto& [edge, count] : edges) {
        ASSERT_EQ(count, 1) << "an edge runs twice the same way";
        ASSERT_EQ(edges.count({edge.second, edge.first}), 1u) << "an edge without its way back";
    }

    // Drawn clockwise from outside, a solid's signed volume comes out
    // negative; a cavity, drawn from inside, positive. Against the unsigned
    // sum of its pieces, so that a small shell counts as much as a big one.
    for (const Shell& shell : c.shells) {
        double volume = 0, unsignedVolume = 0;
        int count = 0;
        for (int t = 0; t < triangles; ++t) {
            if (!inShell(shell, centroid(mesh, t)))
                continue;
            ++count;
            const double piece = glm::dot(at(mesh, t * 3) - shell.centre,
                                          glm::cross(at(mesh, t * 3 + 1) - shell.centre, at(mesh, t * 3 + 2) - shell.centre)) / 6;
            volume += piece;
            unsignedVolume += std::fabs(piece);
        }
        ASSERT_GT(count, 0) << "no triangles in the shell at x " << shell.centre.x;
        if (shell.cavity)
            EXPECT_GT(volume, 0.5 * unsignedVolume) << "the cavity shows its outside";
        else
            EXPECT_LT(volume, -0.5 * unsignedVolume) << "the shell at x " << shell.centre.x << " shows its inside";
    }
}

// The mesh turned half round about the horizontal line through its middle
// that runs along x: a proper rotation, so windings keep their meaning and
// the start camera sees the other side.
void turnOver(MeshArrays& mesh)
{
    glm::dvec3 centre(0);
    for (int i = 0; i < mesh.numVerts; ++i)
        centre += at(mesh, i) / double(mesh.numVerts);
    for (int i = 0; i < mesh.numVerts; ++i) {
        const glm::dvec3 p = at(mesh, i) - centre;
        mesh.vertices[i] = {float(centre.x + p.x), float(centre.y - p.y), float(centre.z - p.z)};
    }
}

TEST_P(ConvertOrientation, TheViewerDrawsItsOutsideLit)
{
    const MeshArrays mesh = convert({});
    TestGlContext context;
    const Coverage coverage = measureCoverage(context, renderAsViewer(context, mesh));
    EXPECT_GT(coverage.share, 0.01) << "the model is out of view";
    if (GetParam().sheet) {
        // Its two copies lie in one plane, so only the drawn picture tells:
        // the sheet is there from behind as well.
        MeshArrays turned = loadMeshFolder(output.path());
        turnOver(turned);
        const Coverage behind = measureCoverage(context, renderAsViewer(context, turned));
        EXPECT_GT(behind.share, 0.8 * coverage.share) << "the sheet vanishes from behind";
        return;
    }
    EXPECT_GE(coverage.brightLuma - coverage.darkLuma, 20) << "a flat silhouette: no shading";
    EXPECT_GT(coverage.brightLuma, 120) << "the side shown is dark: its light was baked for the other side";

    const VisibleSides sides = countVisibleSides(context, mesh);
    const long seen = sides.clockwise + sides.counterClockwise;
    ASSERT_GT(seen, 0);
    EXPECT_GE(double(sides.clockwise) / seen, 0.99)
        << sides.counterClockwise << " of " << seen << " pixels show the side the viewer culls";
}

INSTANTIATE_TEST_SUITE_P(Faults, ConvertOrientation, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OrientationCase>& info) { return info.param.label; });

// --keep-winding writes the file's corners in the file's order, lights the
// side the viewer will show (here the inside), and says the model shows
// mostly its inside.
TEST(ConvertKeepWinding, KeepsTheFileAsItIsLightsTheSideShownAndWarns)
{
    TempFolder inputs, output;
    const Model source = sphere({0, 0, 0}, 1);  // outward: the viewer would show the inside
    writeBytes(inputs / "sphere.obj", source.obj());
    const ToolRun run = runSngtool({"convert", inputs / "sphere.obj", output.path(), "--no-fit", "--keep-winding"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("shows mostly the inside"), std::string::npos) << run.err;
    const MeshArrays mesh = loadMeshFolder(output.path());
    ASSERT_EQ(mesh.numVerts, int(source.faces.size()) * 3);
    for (size_t t = 0; t < source.faces.size(); ++t) {
        for (int k = 0; k < 3; ++k) {
            const glm::dvec3 expected = source.vertices[source.faces[t][k]];
            ASSERT_NEAR(glm::length(at(mesh, int(t) * 3 + k) - expected), 0, 1e-6) << "corner " << k << " of triangle " << t;
            const Vector3& n = mesh.normals[t * 3 + k];
            ASSERT_GT(glm::dot(glm::dvec3(n.x, n.y, n.z), drawnSide(mesh, int(t))), 0.1) << "normal of triangle " << t;
        }
    }
}

// The outcome does not depend on how the work is spread: one thread, two
// and as many as the processors give the same bytes. The model spans many
// chunks of every step's work (over 100 000 triangles): a closed sphere with
// a third of its triangles flipped, and a sheet shown from both sides.
TEST(ConvertDeterminism, OneTwoAndAllThreadsWriteTheSameBytes)
{
    TempFolder inputs;
    Model model = sphere({-1.5, 0, 0}, 1, 200, 300);
    flipAThird(model);
    model.add(sheet(), false);
    writeBytes(inputs / "model.obj", model.obj());
    std::vector<std::vector<std::string>> written;
    for (const char* threads : {"1", "2", ""}) {
        TempFolder output;
        std::vector<std::string> arguments{"convert", inputs / "model.obj", output.path()};
        if (*threads != '\0')
            arguments.insert(arguments.end(), {"--threads", threads});
        const ToolRun run = runSngtool(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        written.push_back(meshFileBytes(output.path()));
    }
    ASSERT_GT(written[0][0].size(), 100000u * 36);
    EXPECT_TRUE(written[1] == written[0]) << "two threads wrote other bytes than one";
    EXPECT_TRUE(written[2] == written[0]) << "all threads wrote other bytes than one";
}

}  // namespace
