// Smooth normals and the crease angle, on models written here without
// normals (STL's facet normals are none): a cube must keep its faces flat,
// a finely cut sphere must come out smooth, 0 degrees must give the face
// normals and 180 degrees blend every face at a point. Catches: STL facet
// normals kept (a flat sphere), a crease test that blends across the cube's
// edges or splits the sphere's, a cosine taken with the wrong sign (180 then
// blends nothing beyond 90 degrees), and an angle that is read but not used.
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/modelWriters.h"
#include "tests/tools/toolRunner.h"

namespace {

struct Unit {
    double x, y, z;
};

Unit unitOf(double x, double y, double z)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    return {x / length, y / length, z / length};
}

double dot(const Unit& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The normal of the side the viewer shows: it culls counter-clockwise faces,
// so the clockwise side faces it.
Unit shownFaceNormal(const MeshArrays& mesh, int triangle)
{
    const Vector3* p = &mesh.vertices[triangle * 3];
    const double ux = p[1].x - p[0].x, uy = p[1].y - p[0].y, uz = p[1].z - p[0].z;
    const double vx = p[2].x - p[0].x, vy = p[2].y - p[0].y, vz = p[2].z - p[0].z;
    return unitOf(-(uy * vz - uz * vy), -(uz * vx - ux * vz), -(ux * vy - uy * vx));
}

class CreaseAngle : public ::testing::Test {
protected:
    MeshArrays convert(const std::string& model, std::vector<std::string> options = {})
    {
        std::vector<std::string> arguments{"convert", model, output.path(), "--no-fit", "--no-shade"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const ToolRun run = runSngtool(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        return loadMeshFolder(output.path());
    }

    TempFolder inputs, output;
};

TEST_F(CreaseAngle, CubeKeepsItsFacesFlatAtTheDefaultAngle)
{
    writeBytes(inputs / "cube.stl", binaryStl(cubeTriangles()));
    const MeshArrays mesh = convert(inputs / "cube.stl");
    ASSERT_EQ(mesh.numVerts, 36);
    for (int i = 0; i < mesh.numVerts; ++i)
        EXPECT_GT(dot(shownFaceNormal(mesh, i / 3), mesh.normals[i]), 1 - 1e-6) << "corner " << i;
}

TEST_F(CreaseAngle, CubeCornersBlendAllThreeFacesAt180Degrees)
{
    writeBytes(inputs / "cube.stl", binaryStl(cubeTriangles()));
    const MeshArrays mesh = convert(inputs / "cube.stl", {"--crease", "180"});
    ASSERT_EQ(mesh.numVerts, 36);
    for (int i = 0; i < mesh.numVerts; ++i) {
        // Outward from the cube's centre, through the corner: each face's
        // share is its area at that corner, which differs corner by corner,
        // so the direction is only roughly the diagonal.
        const Vector3& p = mesh.vertices[i];
        const Unit outward = unitOf(p.x - 0.5, p.y - 0.5, p.z - 0.5);
        EXPECT_GT(dot(outward, mesh.normals[i]), 0.9) << "corner " << i;
        EXPECT_LT(dot(shownFaceNormal(mesh, i / 3), mesh.normals[i]), 0.9) << "corner " << i << " stayed flat";
    }
}

TEST_F(CreaseAngle, FinelyCutSphereComesOutSmooth)
{
    writeBytes(inputs / "sphere.stl", binaryStl(sphereTriangles(24, 48)));
    const MeshArrays mesh = convert(inputs / "sphere.stl");
    // Every corner at one point gets one normal, close to the radius there.
    std::map<std::tuple<float, float, float>, Vector3> atPoint;
    for (int i = 0; i < mesh.numVerts; ++i) {
        const Vector3& p = mesh.vertices[i];
        const Vector3& n = mesh.normals[i];
        EXPECT_GT(dot(unitOf(p.x, p.y, p.z), n), 0.995) << "corner " << i;
        const auto [known, added] = atPoint.emplace(std::make_tuple(p.x, p.y, p.z), n);
        if (!added) {
            EXPECT_TRUE(known->second.x == n.x && known->second.y == n.y && known->second.z == n.z)
                << "corner " << i << " split from the others at its point";
        }
    }
}

TEST_F(CreaseAngle, ZeroDegreesGivesFaceNormals)
{
    writeBytes(inputs / "sphere.obj", objText(sphereTriangles(12, 24)));
    convert(inputs / "sphere.obj", {"--crease", "0"});
    const std::vector<std::string> creaseZero = meshFileBytes(output.path());
    convert(inputs / "sphere.obj", {"--flat"});
    EXPECT_TRUE(creaseZero == meshFileBytes(output.path())) << "--crease 0 differs from --flat";
    convert(inputs / "sphere.obj", {"--crease", "1"});
    EXPECT_FALSE(creaseZero == meshFileBytes(output.path())) << "a sphere cut in 15-degree steps came out flat at 1 degree";
}

TEST_F(CreaseAngle, AnAngleBetweenTwoFacesDecidesWhetherTheyBlend)
{
    // Two triangles folded 70 degrees along their shared edge (x axis):
    // smooth at 80 degrees, sharp at the default 60.
    const double fold = 70 * 3.14159265358979323846 / 180;
    const float y = float(std::cos(fold)), z = float(std::sin(fold));
    writeBytes(inputs / "fold.stl", binaryStl({{{{0, 0, 0}, {1, 0, 0}, {0.5f, -1, 0}}},
                                               {{{1, 0, 0}, {0, 0, 0}, {0.5f, y, z}}}}));
    auto sharedNormals = [](const MeshArrays& mesh) {
        std::vector<Vector3> normals;
        for (int i = 0; i < mesh.numVerts; ++i) {
            if (mesh.vertices[i].y == 0 && mesh.vertices[i].z == 0)
                normals.push_back(mesh.normals[i]);
        }
        return normals;
    };
    auto same = [](const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    const std::vector<Vector3> sharp = sharedNormals(convert(inputs / "fold.stl", {"--one-sided"}));
    ASSERT_EQ(sharp.size(), 4u);
    EXPECT_FALSE(same(sharp[0], sharp[2])) << "blended across a 70-degree edge at 60 degrees";
    const std::vector<Vector3> smooth = sharedNormals(convert(inputs / "fold.stl", {"--one-sided", "--crease", "80"}));
    ASSERT_EQ(smooth.size(), 4u);
    EXPECT_TRUE(same(smooth[0], smooth[2]) && same(smooth[1], smooth[3])) << "split across a 70-degree edge at 80 degrees";
}

struct BadAngle {
    const char* label;
    std::vector<std::string> options;
    const char* message;
};

void PrintTo(const BadAngle& value, std::ostream* out) { *out << value.label; }

class CreaseAngleRefused : public ::testing::TestWithParam<BadAngle> {};

TEST_P(CreaseAngleRefused, WithAMessageAndStatus2)
{
    std::vector<std::string> arguments{"convert", "model.stl", "folder"};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    const ToolRun run = runSngtool(arguments);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: sngtool convert"), std::string::npos) << run.err;
}

const char kRange[] = "--crease takes an angle in degrees from 0 to 180, not '";

INSTANTIATE_TEST_SUITE_P(
    Values, CreaseAngleRefused,
    ::testing::Values(BadAngle{"Missing", {"--crease"}, "--crease needs a value: an angle in degrees"},
                      BadAngle{"Empty", {"--crease="}, kRange},
                      BadAngle{"Word", {"--crease", "sharp"}, "from 0 to 180, not 'sharp'"},
                      BadAngle{"TrailingUnit", {"--crease=30deg"}, "not '30deg'"},
                      BadAngle{"Negative", {"--crease", "-1"}, "not '-1'"},
                      BadAngle{"AboveHalfTurn", {"--crease", "180.5"}, "not '180.5'"},
                      BadAngle{"NotANumber", {"--crease", "nan"}, "not 'nan'"},
                      BadAngle{"ControlCharacters", {"--crease", "3\x1b]0;x"}, "not '3\\x1b]0;x'"},
                      BadAngle{"WithFlat", {"--flat", "--crease", "30"}, "--crease only matters for smooth normals"}),
    [](const ::testing::TestParamInfo<BadAngle>& info) { return info.param.label; });

TEST(CreaseAngleView, TheViewCommandTakesTheOptionToo)
{
    const ToolRun run = runSngtool({"view", "model.stl", "--crease", "200"});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("not '200'"), std::string::npos) << run.err;
}

}  // namespace
