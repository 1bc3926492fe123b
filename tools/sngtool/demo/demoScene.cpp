// Puts the default scene together and writes it.
#include "tools/sngtool/demo/demoScene.h"

#include <cstdio>
#include <filesystem>

#include "tools/sngtool/demo/demoLandmarks.h"
#include "tools/sngtool/shared/printLine.h"
#include "tools/sngtool/shared/toolError.h"
#include "tools/sngtool/shared/utf8Path.h"

namespace {

// 440 x 440 cells of about 23 units: some 1.2 million terrain vertices.
constexpr int kTerrainCells = 440;

}  // namespace

MeshData buildDemoScene()
{
    // Terrain keeps a reference to this layout, so the layout has to outlive it.
    const DemoLayout layout = demoLayout();
    const Terrain terrain(layout, kTerrainCells);
    SceneBuilder builder(layout.towardsSun);
    // Two triangles per cell make 387,200 for the ground; the other 600,000 are headroom for
    // landmarks, boulders and trees. This only sets capacity, so it has to grow with kTerrainCells
    // but need not be exact.
    builder.reserve(static_cast<size_t>(kTerrainCells) * kTerrainCells * 2 + 600000);
    terrain.addTo(builder);
    addLandmarks(builder, layout, terrain);
    addBoulders(builder, layout, terrain);
    addTrees(builder, layout, terrain);
    return builder.take();
}

int runDemo(const Arguments& arguments)
{
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::printf("usage: sngtool demo DIR\n"
                    "Writes the default scene as Vertices.sng, Normals.sng and Colors.sng into\n"
                    "the existing folder DIR, replacing the mesh there only once all three\n"
                    "files are complete.\n");
        return 0;
    }
    // The empty test has to come before the look at the first character. A folder whose name
    // starts with a dash can still be given as ./-name.
    if (arguments.size() != 1 || arguments[0].empty() || arguments[0][0] == '-')
        throw ToolError("expected one argument, the folder to write into", 2);
    const std::string& folder = arguments[0];
    // With an error code passed in, status reports a missing path through its result instead of
    // throwing, so the messages below are the ones the user sees.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(utf8Path(folder), error);
    if (!std::filesystem::exists(status))
        throw ToolError("cannot write into " + folder + ": no such folder");
    if (!std::filesystem::is_directory(status))
        throw ToolError("cannot write into " + folder + ": not a folder");
    // The folder is checked first so that a mistyped path fails before the slow build.
    const MeshData mesh = buildDemoScene();
    writeMesh(folder, mesh);
    printLine(stdout, "wrote " + std::to_string(mesh.positions.size()) + " vertices (" +
                          std::to_string(mesh.positions.size() / 3) + " triangles) to " + folder,
              {folder});
    return 0;
}
