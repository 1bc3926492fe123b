// What the parent takes from a child that was taken over: our PLY reader's
// records with a corner number past the vertices, a triangle cut short or
// arrays of the wrong length are refused as a damaged mesh before any soup
// is built from them; honest records make the soup they describe, whether
// they arrive in fresh arrays or in ones readied from the shape the child
// told first. Catches:
// a bounds check missing, so a hostile child makes the parent read or write
// past its arrays.
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "tools/sngtool/convert/readPly.h"
#include "tools/sngtool/convert/sceneTransfer.h"
#include "tools/sngtool/shared/toolError.h"

namespace {

// Two triangles over four vertices, spoilt as argument 0 says.
void handBack(const std::vector<std::string>& arguments, platform::ParentLink& parent)
{
    const std::string& how = arguments.at(0);
    PlyMesh mesh;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh.corners = {0, 1, 2, 0, 2, 3};
    if (how == "corner past the vertices")
        mesh.corners[4] = 4;
    else if (how == "triangle cut short")
        mesh.corners.pop_back();
    else if (how == "normals short")
        mesh.normals = {{0, 0, 1}};
    else if (how == "no vertices")
        mesh.positions.clear();
    sendPlyMesh(parent, mesh);
}

const platform::ChildJob kHandBack{"hand-back-test", handBack};

struct HandBack {
    const char* label;
    const char* how;
    bool damaged;
};

void PrintTo(const HandBack& value, std::ostream* out) { *out << value.label; }

const HandBack kHandBacks[] = {
    {"Honest", "honest", false},
    {"CornerPastTheVertices", "corner past the vertices", true},
    {"TriangleCutShort", "triangle cut short", true},
    {"NormalsShort", "normals short", true},
    {"NoVertices", "no vertices", true},
};

class PlyRecords : public ::testing::TestWithParam<std::tuple<HandBack, bool>> {};

TEST_P(PlyRecords, AreCheckedBeforeTheSoupIsBuilt)
{
    const auto& [handBackCase, readied] = GetParam();
    PlyMesh mesh;
    std::string error;
    try {
        const platform::ChildOutcome outcome = platform::runConfined(
            kHandBack, {handBackCase.how}, {},
            [&](platform::ChildLink& child) {
                // The shape of the honest records, as the child would tell it.
                SoupShape shape;
                shape.corners = 6, shape.vertices = 4;
                mesh = receivePlyMesh(child, "model.ply", readied ? readyPlyMesh(shape, 1000) : PlyMesh{});
            },
            nullptr);
        EXPECT_EQ(int(outcome.ending), int(platform::ChildEnding::handedBack)) << outcome.cause;
    } catch (const ToolError& refused) {
        error = refused.what();
    }
    if (handBackCase.damaged) {
        EXPECT_EQ(error, "cannot convert model.ply: the importer handed back a damaged mesh");
        return;
    }
    ASSERT_EQ(error, "");
    const ImportedScene scene = plySoup(std::move(mesh));
    const std::vector<Vector3> expected = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    ASSERT_EQ(scene.mesh.positions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(scene.mesh.positions[i].x, expected[i].x) << i;
        EXPECT_EQ(scene.mesh.positions[i].y, expected[i].y) << i;
    }
    EXPECT_EQ(scene.cornerVertices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(scene.fileVertices, 4u);
}

INSTANTIATE_TEST_SUITE_P(HandBacks, PlyRecords, ::testing::Combine(::testing::ValuesIn(kHandBacks), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<PlyRecords::ParamType>& info) {
                             return std::string(std::get<0>(info.param).label) +
                                    (std::get<1>(info.param) ? "IntoReadiedArrays" : "");
                         });

}  // namespace
