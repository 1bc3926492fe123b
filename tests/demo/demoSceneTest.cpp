// What `sngtool demo` writes, read back by the viewer's own loader: three
// files that agree record for record, finite values, unit normals, colours in
// range, a size the viewer draws at speed, the same bytes on every run, and a
// layout made for the start camera: ground below the eye and around it, and
// the triangles in view wound to face it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "camera/flyCamera.h"
#include "mesh/loadMesh.h"
#include "tests/demo/sngtoolRun.h"
#include "tests/mesh/meshFolder.h"

namespace {

std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DemoScene : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = std::make_unique<MeshFolder>();
        run_ = runSngtool({"demo", folder_->path()});
        mesh_ = std::make_unique<MeshArrays>();
        if (run_.status == 0)
            loadMesh(folder_->path(), *mesh_);
    }
    static void TearDownTestSuite()
    {
        mesh_.reset();
        folder_.reset();
    }
    void SetUp() override { ASSERT_EQ(run_.status, 0) << run_.errors; }

    static const MeshArrays& mesh() { return *mesh_; }

    static std::unique_ptr<MeshFolder> folder_;
    static ToolRun run_;
    static std::unique_ptr<MeshArrays> mesh_;
};

std::unique_ptr<MeshFolder> DemoScene::folder_;
ToolRun DemoScene::run_;
std::unique_ptr<MeshArrays> DemoScene::mesh_;

TEST_F(DemoScene, WritesThreeFilesOfTheSameVertexCountAndNothingElse)
{
    namespace fs = std::filesystem;
    const auto entries = folder_->snapshot();
    ASSERT_EQ(entries.size(), 3u) << "temporary files must be renamed into place";
    const uintmax_t positions = fs::file_size(folder_->file("Vertices.sng"));
    ASSERT_EQ(positions % 12, 0u);
    const uintmax_t count = positions / 12;
    EXPECT_EQ(fs::file_size(folder_->file("Normals.sng")), count * 12);
    EXPECT_EQ(fs::file_size(folder_->file("Colors.sng")), count * 16);
    EXPECT_EQ(count % 3, 0u) << "whole triangles only";
    EXPECT_GE(count, 500'000u);
    EXPECT_LE(count, 2'000'000u);
    EXPECT_EQ(uintmax_t(mesh().numVerts), count);
    EXPECT_NE(run_.out.find(std::to_string(count)), std::string::npos) << run_.out;
}

TEST_F(DemoScene, ValuesAreFiniteNormalsUnitAndColoursOpaqueInRange)
{
    size_t bad = 0;
    for (int32_t i = 0; i < mesh().numVerts; ++i) {
        const Vector3& p = mesh().vertices[i];
        const Vector3& n = mesh().normals[i];
        const Color4& c = mesh().colors[i];
        const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        const bool unit = std::fabs(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) - 1) < 1e-3;
        const bool inRange = c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1 && c.a == 1;
        if (!finite || !unit || !inRange) {
            if (bad++ < 5)
                ADD_FAILURE() << "vertex " << i << ": position " << p.x << "," << p.y << "," << p.z << " normal "
                              << n.x << "," << n.y << "," << n.z << " colour " << c.r << "," << c.g << "," << c.b
                              << "," << c.a;
        }
    }
    EXPECT_EQ(bad, 0u);
}

TEST_F(DemoScene, IsTheSameOnEveryRun)
{
    MeshFolder again;
    ASSERT_EQ(runSngtool({"demo", again.path()}).status, 0);
    for (const char* name : {"Vertices.sng", "Normals.sng", "Colors.sng"})
        EXPECT_TRUE(fileBytes(again.file(name)) == fileBytes(folder_->file(name))) << name;
}

TEST_F(DemoScene, GroundLiesBelowTheEyeAndReachesFarAroundIt)
{
    const Vector3 eye = startCamera().eyePos;
    float highestNearEye = -1e30f;
    float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
    for (int32_t i = 0; i < mesh().numVerts; ++i) {
        const Vector3& p = mesh().vertices[i];
        if (std::hypot(p.x - eye.x, p.z - eye.z) < 150)
            highestNearEye = std::max(highestNearEye, p.y);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    EXPECT_LT(highestNearEye, eye.y - 5) << "nothing may stand at or above eye height next to the eye";
    EXPECT_GT(highestNearEye, eye.y - 100) << "the ground should lie a little below the eye";
    for (const float reach : {eye.x - minX, maxX - eye.x, eye.z - minZ, maxZ - eye.z})
        EXPECT_GT(reach, 2500) << "room to fly in every direction";
}

// The start view's projection: 60 degrees, the window's aspect, near 0.1, far
// 10000, looking from the start eye along the start yaw and pitch.
glm::dmat4 startView()
{
    const CameraState camera = startCamera();
    const glm::dvec3 eye(camera.eyePos.x, camera.eyePos.y, camera.eyePos.z);
    const glm::dvec3 direction(std::cos(double(camera.yaw)), std::sin(double(camera.pitch)),
                               std::sin(double(camera.yaw)));
    return glm::perspective(glm::radians(60.0), 646.0 / 482.0, 0.1, 10000.0) *
           glm::lookAt(eye, eye + direction, glm::dvec3(0, 1, 0));
}

// Seen from the start eye, a triangle whose normals point towards the eye
// must appear clockwise (the viewer culls counter-clockwise faces), and most
// of the triangles in view should be such front faces.
TEST_F(DemoScene, TrianglesInTheStartViewThatFaceTheEyeAppearClockwise)
{
    const glm::dmat4 view = startView();
    const Vector3 eyePos = startCamera().eyePos;
    const glm::dvec3 eye(eyePos.x, eyePos.y, eyePos.z);
    size_t inView = 0, facing = 0, facingClockwise = 0, clockwise = 0;
    for (int32_t t = 0; t + 2 < mesh().numVerts; t += 3) {
        glm::dvec2 screen[3];
        glm::dvec3 centre(0), normal(0);
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            const Vector3& p = mesh().vertices[t + k];
            const Vector3& n = mesh().normals[t + k];
            const glm::dvec4 clip = view * glm::dvec4(p.x, p.y, p.z, 1);
            inside = inside && clip.w > 0 && std::fabs(clip.x) <= clip.w && std::fabs(clip.y) <= clip.w &&
                     std::fabs(clip.z) <= clip.w;
            screen[k] = glm::dvec2(clip.x, clip.y) / clip.w;
            centre += glm::dvec3(p.x, p.y, p.z) / 3.0;
            normal += glm::dvec3(n.x, n.y, n.z);
        }
        if (!inside)
            continue;
        ++inView;
        const glm::dvec2 ab = screen[1] - screen[0], ac = screen[2] - screen[0];
        const bool isClockwise = ab.x * ac.y - ab.y * ac.x < 0;
        clockwise += isClockwise;
        // Leave out faces seen nearly edge-on, where smooth normals and the
        // flat face may disagree.
        const glm::dvec3 towardsEye = glm::normalize(eye - centre);
        if (glm::dot(glm::normalize(normal), towardsEye) > 0.1) {
            ++facing;
            facingClockwise += isClockwise;
        }
    }
    std::printf("in the start view: %zu triangles, %zu clockwise; %zu facing the eye, %zu of them clockwise\n",
                inView, clockwise, facing, facingClockwise);
    ASSERT_GT(inView, 100'000u) << "the start view should look over most of the scene";
    EXPECT_GT(double(facingClockwise) / facing, 0.98);
    EXPECT_GT(double(clockwise) / inView, 0.6);
}

// Wherever it is seen from, a triangle must appear clockwise from the side
// its normals point to: the winding's own outward side, -(b - a) x (c - a),
// and the normals agree.
TEST_F(DemoScene, WindingAndNormalsAgreeOnWhichSideIsOutside)
{
    size_t triangles = 0, agreeing = 0;
    auto vec = [](const Vector3& v) { return glm::dvec3(v.x, v.y, v.z); };
    for (int32_t t = 0; t + 2 < mesh().numVerts; t += 3) {
        const glm::dvec3 a = vec(mesh().vertices[t]), b = vec(mesh().vertices[t + 1]), c = vec(mesh().vertices[t + 2]);
        const glm::dvec3 normals =
            vec(mesh().normals[t]) + vec(mesh().normals[t + 1]) + vec(mesh().normals[t + 2]);
        ++triangles;
        agreeing += glm::dot(-glm::cross(b - a, c - a), normals) > 0;
    }
    std::printf("%zu of %zu triangles wound to face their normals' side\n", agreeing, triangles);
    EXPECT_EQ(agreeing, triangles);
}

}  // namespace
