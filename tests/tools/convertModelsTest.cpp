// Converts models nobody on the team made (Debian's assimp-testmodels, the
// npm packages bunny and teapot) plus a mirrored-node fixture, loads the
// result with the viewer's own loader and looks at it from the start camera.
// Catches: lost or doubled triangles, non-finite or out-of-range values, a
// model placed outside the view or as a flat silhouette, and outsides that
// face away (wrong winding, or a mirroring node turning faces inside out).
#include <cmath>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/tools/conversionModels.h"
#include "tests/tools/startViewRender.h"
#include "tests/tools/toolRunner.h"

namespace {

class ConvertModel : public ::testing::TestWithParam<ModelCase> {
protected:
    TempFolder inputs;
    TempFolder output;
};

TEST_P(ConvertModel, KeepsEveryTriangleWithFiniteValuesAndShowsItsOutside)
{
    const ModelCase& model = GetParam();
    const auto [path, triangles] = locateModel(model, inputs);
    ASSERT_GT(triangles, 0) << "no triangle count for " << path
                            << " (the npm models come in with scripts/deps test)";

    const ToolRun run = runSngtool({"convert", path, output.path()});
    ASSERT_EQ(run.status, 0) << run.err;

    // Triangles seen from both sides are written twice.
    const size_t doubledAt = run.out.rfind(" shown from both sides");
    ASSERT_NE(doubledAt, std::string::npos) << run.out;
    const long doubled = std::stol(run.out.substr(run.out.rfind(' ', doubledAt - 1) + 1));
    const MeshArrays mesh = loadMeshFolder(output.path());
    ASSERT_EQ(mesh.numVerts, (triangles + doubled) * 3);
    for (int32_t i = 0; i < mesh.numVerts; ++i) {
        const Vector3& p = mesh.vertices[i];
        const Vector3& n = mesh.normals[i];
        const Color4& c = mesh.colors[i];
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "position " << i;
        ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)) << "normal " << i;
        ASSERT_LE(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.001f) << "normal " << i;
        for (float channel : {c.r, c.g, c.b})
            ASSERT_TRUE(channel >= 0 && channel <= 1) << "colour " << i;
        ASSERT_EQ(c.a, 1.0f) << "colour " << i;
    }
    if (!model.render)
        return;

    TestGlContext context;
    const Coverage coverage = measureCoverage(context, renderAsViewer(context, mesh));
    EXPECT_GT(coverage.share, 0.01) << "the model is too small or out of view";
    EXPECT_LT(coverage.share, 0.6) << "the model fills the view";
    EXPECT_FALSE(coverage.touchesEdge) << "the model does not fit the view";
    EXPECT_GE(coverage.distinctColours, 2) << "a flat silhouette: no shading";
    EXPECT_GE(coverage.brightLuma - coverage.darkLuma, 20) << "a flat silhouette: no shading";

    const VisibleSides sides = countVisibleSides(context, mesh);
    const long seen = sides.clockwise + sides.counterClockwise;
    ASSERT_GT(seen, 0);
    EXPECT_GE(double(sides.clockwise) / seen, model.source == Source::mirroredBoxes ? 0.99 : 0.8)
        << sides.counterClockwise << " of " << seen << " pixels show the side the viewer culls";
}

INSTANTIATE_TEST_SUITE_P(Models, ConvertModel, ::testing::ValuesIn(kConversionModels),
                         [](const ::testing::TestParamInfo<ModelCase>& info) { return info.param.label; });

// The same model with --keep-winding shows its inside: the default really
// turns the file's winding, not right by chance.
TEST(ConvertWinding, KeepWindingShowsTheInsideOfAnOutwardModel)
{
    TempFolder output;
    const ToolRun run = runSngtool({"convert", std::string(ASSIMP_MODELS) + "/PLY/cube.ply", output.path(),
                                    "--keep-winding"});
    ASSERT_EQ(run.status, 0) << run.err;
    const MeshArrays mesh = loadMeshFolder(output.path());
    TestGlContext context;
    const VisibleSides sides = countVisibleSides(context, mesh);
    EXPECT_GT(sides.counterClockwise, 20 * sides.clockwise);
}

}  // namespace
