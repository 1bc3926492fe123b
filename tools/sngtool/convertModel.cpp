// `sngtool convert INPUT DIR`: import, normals, fit, shading, winding, write.
#include "tools/sngtool/convertModel.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/process.h"
#include "tools/sngtool/bakeShading.h"
#include "tools/sngtool/closedVolume.h"
#include "tools/sngtool/fitToView.h"
#include "tools/sngtool/importScene.h"
#include "tools/sngtool/progressBar.h"
#include "tools/sngtool/startView.h"
#include "tools/sngtool/toolError.h"
#include "tools/sngtool/triangleSoup.h"

namespace {

namespace fs = std::filesystem;

// Inputs smaller than this convert too fast to need a progress bar.
constexpr uintmax_t kProgressMinBytes = 8u << 20;

// True only for an input of at least 8 MiB while stderr is a terminal. The size is asked for with
// an error code, so a missing or unreadable file gives false here instead of an exception.
bool wantsProgress(const std::string& input)
{
    std::error_code error;
    const uintmax_t bytes = fs::file_size(input, error);
    return !error && bytes >= kProgressMinBytes && platform::stderrIsTerminal();
}

}  // namespace

MeshData convertModel(const std::string& input, const ConvertOptions& options, const char* commandName)
{
    ProgressBar progress("converting " + fs::path(input).filename().string(), wantsProgress(input));
    // The one flag steers both the import and the filling of face normals below, so the two steps
    // agree on flat or smooth.
    ImportedScene scene = importScene(input, !options.flatNormals, progress);
    MeshData& mesh = scene.mesh;
    fillFaceNormals(mesh, options.flatNormals);
    progress.update(0.75);

    // Measured before the winding may be reversed, so the sign of the volume tells how the input
    // itself is wound; the last warning below relies on that.
    const ClosedVolume shape = measureClosedVolume(mesh.positions);
    progress.update(0.85);
    // One start view serves both the framing and the light, so the baked light belongs to the view
    // the model is fitted to.
    const StartView view = startView();
    if (options.fit)
        fitToView(mesh, options.up, view);
    if (options.shade)
        bakeShading(mesh, lightDirection(view));
    // The viewer shows the faces that appear clockwise; a model's outside is
    // usually wound counter-clockwise, so reversing shows the outside.
    if (!options.keepWinding)
        reverseWinding(mesh);
    // Notes wait until the bar is finished, since they go to stderr too.
    progress.finish();

    for (const std::string& warning : scene.warnings)
        std::fprintf(stderr, "sngtool %s: note: %s: %s\n", commandName, input.c_str(), warning.c_str());
    if (scene.droppedPrimitives > 0)
        std::fprintf(stderr, "sngtool %s: note: %s: dropped %zu points and lines (only triangles are drawn)\n",
                     commandName, input.c_str(), scene.droppedPrimitives);
    if (scene.droppedNonFinite > 0)
        std::fprintf(stderr, "sngtool %s: warning: %s: dropped %zu triangles with infinite or NaN coordinates\n",
                     commandName, input.c_str(), scene.droppedNonFinite);
    // Only a closed mesh has a volume whose sign means anything. With the winding kept, an
    // inside-out mesh already shows its outside, so there is nothing to warn of.
    if (shape.closed && shape.volume < 0 && !options.keepWinding)
        std::fprintf(stderr,
                     "sngtool %s: warning: %s is a closed mesh wound inside out (negative volume): the viewer "
                     "will show its inside; convert it with --keep-winding to show its outside\n",
                     commandName, input.c_str());
    // `mesh` is only a reference into `scene`, so without the move the return would copy the whole
    // mesh.
    return std::move(scene.mesh);
}

// A failed status query ends in one of the two ToolErrors, not in a filesystem exception. Write
// permission is not tested.
void checkOutputFolder(const std::string& folder)
{
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (!fs::exists(status))
        throw ToolError("cannot write into " + folder + ": no such folder");
    if (!fs::is_directory(status))
        throw ToolError("cannot write into " + folder + ": not a folder");
}

int convertCommand(const Arguments& arguments)
{
    Arguments positional = arguments;
    // Parsing works on a copy of the arguments; what it leaves there must be exactly the input and
    // the folder.
    const ConvertOptions options = parseConvertOptions(positional);
    if (positional.size() != 2)
        throw ToolError("expected a model file and a folder", 2);
    const std::string& input = positional[0];
    const std::string& folder = positional[1];
    // Checked before the conversion, so a mistyped folder fails at once and not after a long
    // import.
    checkOutputFolder(folder);

    const MeshData mesh = convertModel(input, options, "convert");
    writeMesh(folder, mesh);
    // Triangles share no vertices here: 36 positions are 12 triangles.
    std::printf("%s: %zu triangles (%zu vertices) from %s\n", folder.c_str(), mesh.positions.size() / 3,
                mesh.positions.size(), input.c_str());
    return 0;
}
