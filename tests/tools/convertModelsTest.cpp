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

#include "tests/tools/startViewRender.h"
#include "tests/tools/toolRunner.h"

namespace {

enum class Source { assimpModels, npmModels, mirroredBoxes };

struct ModelCase {
    const char* label;
    Source source;
    const char* path;     // inside the source's folder
    long triangles;       // in the source; -1: read from the npm fixture's count file
    bool render;          // a solid worth looking at
};

// Test names carry the case, not its bytes.
void PrintTo(const ModelCase& value, std::ostream* out) { *out << value.label; }

// Triangle counts come from the files themselves: OBJ and OFF sum (corners - 2)
// over their faces (Cube.off's quads wind counter-clockwise seen from
// outside, checked by hand), the ascii STL counts its facets, the binary STL's header
// holds the count, the PLY cubes have 6 quads or 12 triangles, the glTF box
// 36 indices; the engine sums its triangle primitives' index counts over
// every node of its scene.
const ModelCase kModels[] = {
    {"ObjWithMtl", Source::assimpModels, "OBJ/spider.obj", 1368, true},
    {"PlyAscii", Source::assimpModels, "PLY/cube.ply", 12, true},
    {"PlyBinary", Source::assimpModels, "PLY/cube_binary.ply", 12, true},
    {"PlyFloatColours", Source::assimpModels, "PLY/float-color.ply", 1, false},
    {"StlAscii", Source::assimpModels, "STL/Spider_ascii.stl", 1368, true},
    {"StlBinary", Source::assimpModels, "STL/Spider_binary.stl", 1368, true},
    {"Gltf", Source::assimpModels, "glTF2/BoxTextured-glTF/BoxTextured.gltf", 12, true},
    {"Glb", Source::assimpModels, "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", 12, true},
    {"GlbNodeTree", Source::assimpModels, "glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb", 121496, true},
    {"Off", Source::assimpModels, "OFF/Cube.off", 12, true},
    {"NpmBunny", Source::npmModels, "bunny", -1, true},
    {"NpmTeapot", Source::npmModels, "teapot", -1, true},
    {"MirroredNode", Source::mirroredBoxes, "boxes.gltf", 24, true},
};

// A unit box wound counter-clockwise seen from outside, placed twice: once
// moved, once moved and mirrored in x (a node scale of -1).
void writeMirroredBoxes(const TempFolder& folder)
{
    const float corners[8][3] = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}, {-.5f, .5f, -.5f},
                                 {-.5f, -.5f, .5f},  {.5f, -.5f, .5f},  {.5f, .5f, .5f},  {-.5f, .5f, .5f}};
    const uint16_t indices[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 4, 7, 0, 7, 3,
                                  1, 2, 6, 1, 6, 5, 0, 1, 5, 0, 5, 4, 3, 7, 6, 3, 6, 2};
    std::string buffer(reinterpret_cast<const char*>(corners), sizeof(corners));
    buffer.append(reinterpret_cast<const char*>(indices), sizeof(indices));
    writeBytes(folder / "boxes.bin", buffer);
    writeBytes(folder / "boxes.gltf", R"({
  "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0, 1]}],
  "nodes": [{"mesh": 0, "translation": [-1.5, 0, 0]},
            {"mesh": 0, "translation": [1.5, 0, 0], "scale": [-1, 1, 1]}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
  "buffers": [{"uri": "boxes.bin", "byteLength": 168}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 96, "target": 34962},
                  {"buffer": 0, "byteOffset": 96, "byteLength": 72, "target": 34963}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 8, "type": "VEC3",
                 "min": [-0.5, -0.5, -0.5], "max": [0.5, 0.5, 0.5]},
                {"bufferView": 1, "componentType": 5123, "count": 36, "type": "SCALAR"}]
})");
}

class ConvertModel : public ::testing::TestWithParam<ModelCase> {
protected:
    // Returns the model's path and its triangle count.
    std::pair<std::string, long> locate(const ModelCase& model)
    {
        switch (model.source) {
        case Source::assimpModels:
            return {std::string(ASSIMP_MODELS) + "/" + model.path, model.triangles};
        case Source::npmModels: {
            const std::string base = std::string(NPM_MODELS) + "/" + model.path;
            std::ifstream count(base + ".triangles");
            long triangles = -1;
            count >> triangles;
            return {base + ".obj", triangles};
        }
        case Source::mirroredBoxes:
            writeMirroredBoxes(inputs);
            return {inputs / model.path, model.triangles};
        }
        return {};
    }

    TempFolder inputs;
    TempFolder output;
};

TEST_P(ConvertModel, KeepsEveryTriangleWithFiniteValuesAndShowsItsOutside)
{
    const ModelCase& model = GetParam();
    const auto [path, triangles] = locate(model);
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

INSTANTIATE_TEST_SUITE_P(Models, ConvertModel, ::testing::ValuesIn(kModels),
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
