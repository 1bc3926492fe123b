// What each conversion option does to small models written here, read back
// with the viewer's loader. Catches: positions moved or reordered under
// --no-fit, winding changed under --keep-winding, normals that point away
// from the side the viewer shows, file normals or colours lost, smooth and
// flat normals mixed up, a thin sheet not shown from both sides (or doubled
// under --one-sided), node transforms ignored, no warning when a kept winding
// shows the inside, and a fitted model out of view, lying down or upside down.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "tests/tools/toolRunner.h"

namespace {

// Widening from float to double is exact, so the checks below add no rounding of their own to the
// coordinates they compare.
glm::dvec3 toGlm(const Vector3& v) { return {v.x, v.y, v.z}; }

// The normal a triangle's winding gives it (counter-clockwise about it).
glm::dvec3 windingNormal(const MeshArrays& mesh, int triangle)
{
    // The viewer shows the side from which a triangle winds clockwise, so a normal toward the
    // shown side is the negative of this result. A triangle without area has a zero cross product
    // and gives NaN, which fails the comparisons made with it.
    const glm::dvec3 a = toGlm(mesh.vertices[triangle * 3]), b = toGlm(mesh.vertices[triangle * 3 + 1]),
                     c = toGlm(mesh.vertices[triangle * 3 + 2]);
    return glm::normalize(glm::cross(b - a, c - a));
}

// Adds up the signed volumes of the tetrahedra between the origin and each triangle. For a closed
// surface the sum doesn't depend on where it stands: a unit cube wound counter-clockwise seen from
// outside gives +1, the same cube turned inside out -1. The triangles of the surface must lie one
// after another from firstTriangle on.
double signedVolume(const MeshArrays& mesh, int firstTriangle, int triangles)
{
    double volume = 0;
    for (int t = firstTriangle; t < firstTriangle + triangles; ++t)
        volume += glm::dot(toGlm(mesh.vertices[t * 3]),
                           glm::cross(toGlm(mesh.vertices[t * 3 + 1]), toGlm(mesh.vertices[t * 3 + 2])));
    return volume / 6;
}

// Compares each axis on its own with an absolute tolerance, so a failure shows which component is
// off.
void expectNear(const Vector3& v, glm::dvec3 expected, double tolerance, const std::string& what)
{
    EXPECT_NEAR(v.x, expected.x, tolerance) << what;
    EXPECT_NEAR(v.y, expected.y, tolerance) << what;
    EXPECT_NEAR(v.z, expected.z, tolerance) << what;
}

// A 2 x 3 rectangle in the z = 0 plane, counter-clockwise seen from +z, in
// the material colour 0.2 0.4 0.6.
void writeQuad(const TempFolder& folder, const std::string& normalLine = "")
{
    // The material file goes into the same folder as the model, because the mtllib line names it
    // without a path.
    writeBytes(folder / "quad.mtl", "newmtl paint\nKd 0.2 0.4 0.6\n");
    std::string obj = "mtllib quad.mtl\nv 0 0 0\nv 2 0 0\nv 2 3 0\nv 0 3 0\nusemtl paint\n";
    // In "1//1" the second number is the normal's index and the texture index between the slashes
    // is left out. All four corners share the one normal of normalLine; without that line the file
    // holds no normals and the converter has to make them.
    obj += normalLine.empty() ? "f 1 2 3 4\n" : normalLine + "\nf 1//1 2//1 3//1 4//1\n";
    writeBytes(folder / "quad.obj", obj);
}

// A unit cube wound counter-clockwise seen from outside, or the other way.
void writeCube(const std::string& path, bool insideOut)
{
    std::string obj = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n";
    // Corner numbers count from 1, as OBJ does. Each must stay a single digit with one space
    // between, since the reversal below picks them by their places 0, 2, 4 and 6.
    const char* faces[] = {"1 4 3 2", "5 6 7 8", "1 5 8 4", "2 3 7 6", "1 2 6 5", "4 8 7 3"};
    for (const char* face : faces) {
        // Reading the corners backwards turns the winding round: "1 4 3 2", which faces -z,
        // becomes "2 3 4 1", which faces +z into the cube.
        std::string f = face;
        if (insideOut)
            f = std::string(1, f[6]) + " " + f[4] + " " + f[2] + " " + f[0];
        obj += "f " + f + "\n";
    }
    writeBytes(path, obj);
}

// A low square pyramid without normals, apex (0, 0, 0.3) over a 2 x 2 base
// (base open): its faces meet at under 60 degrees, so smooth normals blend.
void writePyramid(const std::string& path)
{
    // Each face runs along a base edge and then up to the apex, which is counter-clockwise seen
    // from above. The first has the normal direction (0, -0.6, 2), and the other three are the
    // same turned in quarter steps about z.
    writeBytes(path, "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nv 0 0 0.3\n"
                     "f 1 2 5\nf 2 3 5\nf 3 4 5\nf 4 1 5\n");
}

class ConvertOptions : public ::testing::Test {
protected:
    // Runs the tool and reads back what it wrote. Every call writes into the same output folder
    // and replaces last, so messages must be checked before the next call. The status check is an
    // EXPECT because an ASSERT can't be used in a function that returns a value; after a failed
    // run the loading still goes ahead.
    MeshArrays convert(const std::string& model, std::vector<std::string> options)
    {
        std::vector<std::string> arguments{"convert", model, output.path()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        last = runSngtool(arguments);
        EXPECT_EQ(last.status, 0) << last.err;
        return loadMeshFolder(output.path());
    }

    // GoogleTest builds a new fixture for each test, so no test sees the folders or the last run
    // of another.
    TempFolder inputs;
    TempFolder output;
    ToolRun last;
};

TEST_F(ConvertOptions, NoFitKeepWindingNoShadeWritesTheFileAsItIs)
{
    // No normal line is given, so the normals checked below are the converter's own.
    writeQuad(inputs);
    const MeshArrays mesh = convert(inputs / "quad.obj", {"--no-fit", "--keep-winding", "--no-shade"});
    // The four-cornered face becomes two triangles of three vertices each; with the winding kept,
    // the sheet isn't doubled as it is by default.
    ASSERT_EQ(mesh.numVerts, 6);
    // Corners are compared as exact floats, which works because small whole numbers have no
    // rounding and --no-fit leaves positions alone. The set accepts them in any order; the order
    // within a triangle is checked by its winding further down.
    const std::set<std::vector<float>> corners = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}};
    for (int i = 0; i < 6; ++i) {
        const Vector3& p = mesh.vertices[i];
        EXPECT_TRUE(corners.count({p.x, p.y, p.z})) << "vertex " << i << " is no corner of the file";
        // The viewer shows the side a triangle winds clockwise: -z here.
        expectNear(mesh.normals[i], {0, 0, -1}, 1e-6, "smooth normal toward the side shown");
        // Without shading the material colour must come through unchanged, so this compares
        // exactly, with alpha 1.
        const Color4& c = mesh.colors[i];
        EXPECT_EQ(std::vector<float>({c.r, c.g, c.b, c.a}), std::vector<float>({0.2f, 0.4f, 0.6f, 1.0f}));
    }
    // The file's winding is counter-clockwise seen from +z, so its winding normal stays +z while
    // the stored normals above point to -z. The two are opposite by design, not by mistake.
    for (int t = 0; t < 2; ++t)
        EXPECT_NEAR(windingNormal(mesh, t).z, 1, 1e-9) << "winding of triangle " << t;
}

TEST_F(ConvertOptions, AnOutwardCubeIsReversedForTheViewerWithNormalsOutward)
{
    writeCube(inputs / "cube.obj", false);
    const MeshArrays mesh = convert(inputs / "cube.obj", {"--no-fit", "--no-shade"});
    // Six square faces make twelve triangles. A closed cube shows its outside only, so none is
    // written twice.
    ASSERT_EQ(mesh.numVerts, 36);
    for (int t = 0; t < 12; ++t) {
        const glm::dvec3 a = toGlm(mesh.vertices[t * 3]), b = toGlm(mesh.vertices[t * 3 + 1]),
                         c = toGlm(mesh.vertices[t * 3 + 2]);
        // The vector from the cube's centre (0.5, 0.5, 0.5) to the middle of the triangle points
        // outward for any face of a convex body. It needs --no-fit, which leaves the cube where
        // the file put it.
        const glm::dvec3 outward = (a + b + c) / 3.0 - glm::dvec3(0.5);
        // The two signs differ on purpose: the winding must be clockwise seen from outside, so its
        // normal points inward, while the stored normals point outward.
        EXPECT_LT(glm::dot(windingNormal(mesh, t), outward), 0) << "winding of triangle " << t;
        for (int k = 0; k < 3; ++k)
            EXPECT_GT(glm::dot(toGlm(mesh.normals[t * 3 + k]), outward), 0) << "normal of triangle " << t;
    }
    // The count leaves out the reversal made for the viewer: all twelve triangles of this outward
    // cube were reversed, and it still reads 0. Compare the inside-out cube further down, which
    // reads 12.
    EXPECT_NE(last.out.find("0 turned to show their outside, 0 shown from both sides"), std::string::npos) << last.out;
}

// A sheet is seen as often from below as from above, so each triangle is
// written twice, each copy with its normal toward the side it shows.
TEST_F(ConvertOptions, FileNormalsAreKeptForTheirSideUnlessFlatIsAsked)
{
    // The normal has length 1 (0.36 + 0.64) and leans away from the face's own (0, 0, 1), so a
    // kept file normal can't be confused with a computed one.
    writeQuad(inputs, "vn 0 0.6 0.8");
    const MeshArrays kept = convert(inputs / "quad.obj", {"--no-fit", "--no-shade"});
    // Two triangles, each written for both sides, make 4 x 3 vertices.
    ASSERT_EQ(kept.numVerts, 12);
    EXPECT_NE(last.out.find("2 shown from both sides"), std::string::npos) << last.out;
    for (int t = 0; t < 4; ++t) {
        // A copy whose winding normal is +z shows its -z side, so the file normal must be negated
        // there, to (0, -0.6, -0.8). The other copy keeps it as written.
        const double facing = windingNormal(kept, t).z > 0 ? -1 : 1;  // the side the viewer shows
        for (int k = 0; k < 3; ++k)
            expectNear(kept.normals[t * 3 + k], {0, 0.6 * facing, 0.8 * facing}, 1e-6, "file normal of triangle " + std::to_string(t));
    }
    const MeshArrays oneSided = convert(inputs / "quad.obj", {"--no-fit", "--no-shade", "--one-sided"});
    ASSERT_EQ(oneSided.numVerts, 6);
    // With --flat the file's leaning normal must give way to the face's own, on the side shown.
    const MeshArrays flat = convert(inputs / "quad.obj", {"--no-fit", "--no-shade", "--flat", "--one-sided"});
    ASSERT_EQ(flat.numVerts, 6);
    for (int i = 0; i < 6; ++i)
        expectNear(flat.normals[i], -windingNormal(flat, i / 3), 1e-6, "face normal " + std::to_string(i));
}

TEST_F(ConvertOptions, SmoothNormalsBlendAtSharedCornersFlatOnesDoNot)
{
    writePyramid(inputs / "pyramid.obj");
    // Collects the normals stored at the apex, one for each face that meets there. The base lies
    // at z = 0 and the apex at 0.3, so the limit 0.2 separates them without an exact comparison;
    // it holds only for meshes converted with --no-fit.
    auto apexNormals = [](const MeshArrays& mesh) {
        std::vector<Vector3> normals;
        for (int i = 0; i < mesh.numVerts; ++i) {
            if (mesh.vertices[i].z > 0.2f)
                normals.push_back(mesh.normals[i]);
        }
        return normals;
    };
    // With the winding kept the viewer shows the pyramid's clockwise sides,
    // the inside of its roof: the normals point there, down.
    const MeshArrays smooth = convert(inputs / "pyramid.obj", {"--no-fit", "--keep-winding"});
    const std::vector<Vector3> blended = apexNormals(smooth);
    ASSERT_EQ(blended.size(), 4u);
    // Each face's normal leans sideways by the same amount in one of four opposite directions. The
    // sideways parts cancel in the average, which leaves exactly the vertical.
    for (const Vector3& n : blended)
        expectNear(n, {0, 0, -1}, 1e-5, "apex normal, averaged over the four faces");

    const MeshArrays flat = convert(inputs / "pyramid.obj", {"--no-fit", "--keep-winding", "--flat"});
    // Four triangles written once each, as the winding is kept and nothing is doubled.
    ASSERT_EQ(flat.numVerts, 12);
    for (int i = 0; i < flat.numVerts; ++i)
        expectNear(flat.normals[i], -windingNormal(flat, i / 3), 1e-5, "flat normal " + std::to_string(i));
}

TEST_F(ConvertOptions, UcharAndFloatVertexColoursAreRead)
{
    // A binary PLY with uchar colours, one triangle.
    std::string ply = "ply\nformat binary_little_endian 1.0\nelement vertex 3\n"
                      "property float x\nproperty float y\nproperty float z\n"
                      "property uchar red\nproperty uchar green\nproperty uchar blue\n"
                      "element face 1\nproperty list uchar int vertex_indices\nend_header\n";
    // The three positions differ, so that a vertex can be recognised after conversion by its
    // place.
    const float positions[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const uint8_t colours[3][3] = {{255, 0, 0}, {0, 51, 0}, {10, 20, 204}};
    for (int v = 0; v < 3; ++v) {
        // The bytes must follow the header's property order without padding: 12 of position, then
        // 3 of colour, 15 for each vertex. They are copied as they lie in memory, so the host must
        // be little-endian like the header says.
        ply.append(reinterpret_cast<const char*>(positions[v]), 12);
        ply.append(reinterpret_cast<const char*>(colours[v]), 3);
    }
    const uint8_t three = 3;
    const int32_t face[3] = {0, 1, 2};
    // A face is its corner count in one byte followed by that many 4-byte indices.
    ply.append(reinterpret_cast<const char*>(&three), 1);
    ply.append(reinterpret_cast<const char*>(face), 12);
    writeBytes(inputs / "colours.ply", ply);

    const MeshArrays mesh = convert(inputs / "colours.ply", {"--no-fit", "--keep-winding", "--no-shade"});
    ASSERT_EQ(mesh.numVerts, 3);
    for (int i = 0; i < 3; ++i) {
        const Vector3& p = mesh.vertices[i];
        // The converter may write the corners in another order, so each is matched to its source
        // by position: x = 1 is vertex 1, y = 1 is vertex 2, the origin vertex 0.
        const int v = p.x == 1 ? 1 : p.y == 1 ? 2 : 0;
        // A byte colour is scaled by 255, so 51 becomes 0.2 and 204 becomes 0.8.
        EXPECT_NEAR(mesh.colors[i].r, colours[v][0] / 255.0, 1e-6);
        EXPECT_NEAR(mesh.colors[i].g, colours[v][1] / 255.0, 1e-6);
        EXPECT_NEAR(mesh.colors[i].b, colours[v][2] / 255.0, 1e-6);
        // The file has no alpha property, so the colour must come out opaque.
        EXPECT_EQ(mesh.colors[i].a, 1.0f);
    }

    // The test model's float colours are 0 0 1 with alpha 1 on every vertex.
    const MeshArrays floats = convert(std::string(ASSIMP_MODELS) + "/PLY/float-color.ply", {"--no-shade", "--one-sided"});
    // A lone triangle is an open sheet; --one-sided keeps it at three vertices.
    ASSERT_EQ(floats.numVerts, 3);
    for (int i = 0; i < 3; ++i) {
        const Color4& c = floats.colors[i];
        EXPECT_EQ(std::vector<float>({c.r, c.g, c.b, c.a}), std::vector<float>({0, 0, 1, 1}));
    }
}

TEST_F(ConvertOptions, WithoutColoursTheModelIsNeutralGrey)
{
    writeCube(inputs / "cube.obj", false);
    const MeshArrays mesh = convert(inputs / "cube.obj", {"--no-shade"});
    ASSERT_EQ(mesh.numVerts, 36);
    for (int i = 0; i < 36; ++i) {
        const Color4& c = mesh.colors[i];
        // The three channels must be exactly equal, while the brightness is only held to a middle
        // range, so the default grey can be adjusted without touching this test.
        EXPECT_TRUE(c.r == c.g && c.g == c.b && c.r > 0.3f && c.r < 0.9f && c.a == 1) << "colour " << i;
    }
}

TEST_F(ConvertOptions, ShadingDarkensFacesTurnedFromTheLight)
{
    writeCube(inputs / "cube.obj", false);
    // The unshaded run gives the base colour that shading may only darken. The two are compared
    // index by index, which relies on both runs writing the vertices in the same order.
    const MeshArrays flat = convert(inputs / "cube.obj", {"--no-shade"});
    const MeshArrays shaded = convert(inputs / "cube.obj", {});
    ASSERT_EQ(shaded.numVerts, 36);
    // The model is grey, so the red channel alone tells how bright a face is; the set keeps each
    // distinct brightness once.
    std::set<float> levels;
    for (int i = 0; i < 36; ++i) {
        EXPECT_LE(shaded.colors[i].r, flat.colors[i].r) << "colour " << i;
        EXPECT_GT(shaded.colors[i].r, 0) << "ambient light keeps every face visible";
        levels.insert(shaded.colors[i].r);
    }
    EXPECT_GE(levels.size(), 3u) << "the six faces of a cube should not all look alike";
}

TEST_F(ConvertOptions, NodeTransformsAreAppliedAndAMirrorKeepsTheOutside)
{
    // Two unit cubes wound outward: one moved to x = -3, one mirrored in x
    // and moved to x = +3, by their nodes.
    writeCube(inputs / "cube.obj", false);
    // The converter's own output supplies the glTF's vertex data: 36 positions of 12 bytes are the
    // 432 bytes named in the buffer. Keeping the winding leaves the triangles counter-clockwise
    // seen from outside, as glTF expects.
    const MeshArrays plain = convert(inputs / "cube.obj", {"--no-fit", "--keep-winding"});
    // There are no indices, so every three positions form a triangle. A node scales before it
    // translates: the second takes x from 0..1 to -1..0 and then to 2..3, the first moves its cube
    // to -3..-2. The negative scale also reverses the winding of what it mirrors, which the
    // converter has to undo.
    const std::string gltf = R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0, 1]}],
      "nodes": [{"mesh": 0, "translation": [-3, 0, 0]}, {"mesh": 0, "translation": [3, 0, 0], "scale": [-1, 1, 1]}],
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
      "buffers": [{"uri": "cube.bin", "byteLength": 432}],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 432}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 36, "type": "VEC3",
                     "min": [0, 0, 0], "max": [1, 1, 1]}]})";
    writeBytes(inputs / "cube.bin", std::string(reinterpret_cast<const char*>(plain.vertices.data()), 432));
    writeBytes(inputs / "cubes.gltf", gltf);

    const MeshArrays mesh = convert(inputs / "cubes.gltf", {"--no-fit", "--keep-winding"});
    ASSERT_EQ(mesh.numVerts, 72);
    double low[2] = {1e9, 1e9}, high[2] = {-1e9, -1e9};
    for (int i = 0; i < 72; ++i) {
        // The cubes lie on either side of x = 0 with a wide gap, so the sign of x tells which one
        // a vertex belongs to.
        const int cube = mesh.vertices[i].x < 0 ? 0 : 1;
        low[cube] = std::min(low[cube], double(mesh.vertices[i].x));
        high[cube] = std::max(high[cube], double(mesh.vertices[i].x));
    }
    // Whole numbers this small are exact in float, so the ends can be compared without a
    // tolerance.
    EXPECT_EQ(low[0], -3);
    EXPECT_EQ(high[0], -2);
    EXPECT_EQ(low[1], 2);
    EXPECT_EQ(high[1], 3);
    // Triangles 0 to 11 are taken as the first node's cube and 12 to 23 as the second's. If the
    // mirror's reversal were not undone, the second volume would be -1.
    const double first = signedVolume(mesh, 0, 12), second = signedVolume(mesh, 12, 12);
    EXPECT_NEAR(first, 1, 1e-6);
    EXPECT_NEAR(second, 1, 1e-6) << "the mirrored cube was turned inside out";
}

TEST_F(ConvertOptions, TrianglesWithInfiniteCornersAreDroppedWithAWarning)
{
    // Both faces share corners 1 and 2; only the second uses the infinite corner 4, so exactly one
    // triangle must go and the other must survive.
    writeBytes(inputs / "infinite.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv inf 0 0\nf 1 2 3\nf 1 2 4\n");
    const MeshArrays mesh = convert(inputs / "infinite.obj", {"--one-sided"});
    EXPECT_EQ(mesh.numVerts, 3);
    // The model is fitted here, so a dropped corner that still counted toward its size or centre
    // would spoil the positions of the triangle that stays.
    for (int i = 0; i < mesh.numVerts; ++i)
        EXPECT_TRUE(std::isfinite(mesh.vertices[i].x)) << "vertex " << i;
    EXPECT_NE(last.err.find("dropped 1 triangles with infinite or NaN coordinates"), std::string::npos) << last.err;
}

TEST_F(ConvertOptions, AKeptWindingThatShowsTheInsideGetsAWarning)
{
    // Kept as it is, the outward cube is counter-clockwise seen from outside, and the viewer culls
    // that side and shows the inside.
    writeCube(inputs / "outside.obj", false);
    convert(inputs / "outside.obj", {"--keep-winding"});
    EXPECT_NE(last.err.find("shows mostly the inside"), std::string::npos) << last.err;
    EXPECT_NE(last.err.find(inputs / "outside.obj"), std::string::npos) << last.err;

    // Wound the other way, the cube already is clockwise seen from outside, so keeping its winding
    // is right and must give no warning.
    writeCube(inputs / "inside.obj", true);
    convert(inputs / "inside.obj", {"--keep-winding"});
    EXPECT_EQ(last.err, "") << "the kept winding shows the outside";
    convert(inputs / "inside.obj", {});
    EXPECT_EQ(last.err, "") << "the default shows the outside of any winding";
    // By default each triangle's outside is found whatever the file's winding, so all twelve count
    // as turned.
    EXPECT_NE(last.out.find("12 turned to show their outside"), std::string::npos) << last.out;
}

// Fitting, checked with an independent projection of the start view (GLM).
class FitToView : public ConvertOptions {
protected:
    // Gives the place in the view, where -1 to 1 on each axis is visible. A point behind the eye
    // has a negative w and the division mirrors it, so callers must check separately that the
    // point lies in front.
    glm::dvec3 project(const Vector3& p) const
    {
        const glm::dvec4 clip = viewProjection * glm::dvec4(p.x, p.y, p.z, 1);
        return glm::dvec3(clip) / clip.w;
    }

    // Members are initialised in the order they are declared, so eye and direction must stay above
    // viewProjection, which is built from them.
    const glm::dvec3 eye{982.6245f, 24.0f, -2327.377f};
    // The angles are in radians. The vector comes to about (-0.61, 0.15, 0.79), slightly longer
    // than 1; lookAt normalises it, and the test below uses only the sign of its dot product.
    const glm::dvec3 direction{std::cos(double(-4.050008f)), std::sin(double(-87.81251f)),
                               std::sin(double(-4.050008f))};
    const glm::dmat4 viewProjection = glm::perspective(glm::radians(60.0), 646.0 / 482.0, 0.1, 10000.0) *
                                      glm::lookAt(eye, eye + direction, glm::dvec3(0, 1, 0));
};

TEST_F(FitToView, AFarAwayModelIsBroughtIntoTheMiddleOfTheView)
{
    // A 1000 x 10 x 10 bar far from the start camera.
    writeBytes(inputs / "bar.obj", "v 5000 -300 20\nv 6000 -300 20\nv 6000 -290 20\nv 5000 -290 20\n"
                                   "v 5000 -300 30\nv 6000 -300 30\nv 6000 -290 30\nv 5000 -290 30\n"
                                   "f 1 4 3 2\nf 5 6 7 8\nf 1 5 8 4\nf 2 3 7 6\nf 1 2 6 5\nf 4 8 7 3\n");
    const MeshArrays mesh = convert(inputs / "bar.obj", {});
    ASSERT_EQ(mesh.numVerts, 36);
    // Starting from limits far outside the view lets the first corner set both ends.
    glm::dvec3 low(1e9), high(-1e9);
    for (int i = 0; i < mesh.numVerts; ++i) {
        const glm::dvec3 p = project(mesh.vertices[i]);
        ASSERT_TRUE(std::fabs(p.x) < 1 && std::fabs(p.y) < 1 && std::fabs(p.z) < 1) << "corner " << i << " out of view";
        // The view bounds alone don't prove that a corner is visible, since the division by a
        // negative w can bring a point behind the eye into range.
        EXPECT_GT(glm::dot(toGlm(mesh.vertices[i]) - eye, direction), 0) << "corner " << i << " behind the eye";
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // The tolerance is wide because perspective enlarges the nearer end of a long bar, which
    // shifts the middle of its picture away from the middle of the model.
    EXPECT_NEAR((low.x + high.x) / 2, 0, 0.15) << "not centred across";
    EXPECT_NEAR((low.y + high.y) / 2, 0, 0.15) << "not centred up and down";
    // The view is 2 wide and 2 high in these units, so 0.6 is 30 percent of it.
    EXPECT_GT(std::max(high.x - low.x, high.y - low.y), 0.6) << "too small: less than a third of the view";
}

TEST_F(FitToView, UpIsUpForYUpAndForZUpFiles)
{
    // The pyramid's apex points along +z; as a Z-up file it stands upright.
    writePyramid(inputs / "pyramid.obj");
    // Finds the apex by its file coordinates in source and reads its new height from mesh at the
    // same index. Both meshes must therefore hold the same number of vertices in the same order.
    auto apexIsHighest = [](const MeshArrays& mesh, const Vector3& apexInFile, const MeshArrays& source) {
        float apexY = 0, lowestY = 1e30f, highestY = -1e30f;
        for (int i = 0; i < mesh.numVerts; ++i) {
            if (source.vertices[i].x == apexInFile.x && source.vertices[i].y == apexInFile.y &&
                source.vertices[i].z == apexInFile.z)
                apexY = mesh.vertices[i].y;
            lowestY = std::min(lowestY, mesh.vertices[i].y);
            highestY = std::max(highestY, mesh.vertices[i].y);
        }
        // The exact comparison is sound because both heights are read from the same stored values.
        // The second condition rejects a mesh squashed to a single height, where every vertex
        // would be the highest.
        return apexY == highestY && highestY > lowestY;
    };
    // With --no-fit the vertices keep the file's coordinates, which lets the fitted runs be traced
    // back to them.
    const MeshArrays source = convert(inputs / "pyramid.obj", {"--no-fit"});
    const MeshArrays zUp = convert(inputs / "pyramid.obj", {"--up", "z"});
    EXPECT_TRUE(apexIsHighest(zUp, {0, 0, 0.3f}, source)) << "--up z: the apex should point up";
    const MeshArrays yUp = convert(inputs / "pyramid.obj", {});
    // Along y the apex is at 0, halfway between base corners at -1 and 1, so other vertices must
    // end up higher.
    EXPECT_FALSE(apexIsHighest(yUp, {0, 0, 0.3f}, source)) << "a Y-up file keeps +z horizontal";

    // Heights keep their order in a Y-up file: the model is not tipped over.
    for (int i = 0; i < yUp.numVerts; ++i) {
        for (int j = 0; j < yUp.numVerts; ++j) {
            // Vertices of equal height in the file are passed over, since rounding may part them
            // slightly; a strictly lower one must stay strictly lower.
            if (source.vertices[i].y < source.vertices[j].y) {
                ASSERT_LT(yUp.vertices[i].y, yUp.vertices[j].y) << "vertices " << i << " and " << j;
            }
        }
    }
}

struct UsageCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* label;
    // What follows the program's name on the command line, the subcommand first.
    std::vector<std::string> arguments;
};

// Test names carry the case, not its bytes.
void PrintTo(const UsageCase& value, std::ostream* out) { *out << value.label; }

class ConvertUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(ConvertUsage, BadArgumentsGiveUsageAndStatus2)
{
    const ToolRun run = runSngtool(GetParam().arguments);
    // Status 2 marks a wrong command line, apart from the status 1 of a conversion that fails. The
    // models named in the cases are not created here, so the arguments have to be refused before
    // any model is read.
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("usage: sngtool"), std::string::npos) << run.err;
}

// Each case breaks one rule, so a failure names the check that is gone. UpWithNoFit pairs two
// options that are valid alone but not together, and ThreadsNotANumber also covers the form with
// an equals sign.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ConvertUsage,
    ::testing::Values(UsageCase{"NoArguments", {"convert"}}, UsageCase{"NoFolder", {"convert", "model.obj"}},
                      UsageCase{"ThreeArguments", {"convert", "a.obj", "b", "c"}},
                      UsageCase{"UnknownOption", {"convert", "a.obj", "dir", "--smooth"}},
                      UsageCase{"UpWithoutValue", {"convert", "a.obj", "dir", "--up"}},
                      UsageCase{"UpX", {"convert", "a.obj", "dir", "--up", "x"}},
                      UsageCase{"UpWithNoFit", {"convert", "a.obj", "dir", "--up", "z", "--no-fit"}},
                      UsageCase{"ThreadsWithoutValue", {"convert", "a.obj", "dir", "--threads"}},
                      UsageCase{"NoThreads", {"convert", "a.obj", "dir", "--threads", "0"}},
                      UsageCase{"ThreadsNotANumber", {"convert", "a.obj", "dir", "--threads=two"}},
                      UsageCase{"ThreadsNegative", {"convert", "a.obj", "dir", "--threads", "-2"}},
                      UsageCase{"TooManyThreads", {"view", "a.obj", "--threads", "1025"}},
                      UsageCase{"ViewWithoutModel", {"view"}},
                      UsageCase{"InfoWithoutFolder", {"info"}},
                      UsageCase{"InfoUnknownOption", {"info", "dir", "--yaml"}}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return info.param.label; });

}  // namespace
