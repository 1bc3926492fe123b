// `sngtool convert INPUT DIR`: import, normals, fit, shading, winding, write.
#include "tools/sngtool/convert/convertModel.h"

#include <cstdio>
#include <new>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"
#include "platform/process.h"
#include "platform/readOnlyFile.h"
#include "tools/sngtool/convert/bakeShading.h"
#include "tools/sngtool/convert/closedVolume.h"
#include "tools/sngtool/convert/fitToView.h"
#include "tools/sngtool/convert/importScene.h"
#include "tools/sngtool/shared/progressBar.h"
#include "tools/sngtool/shared/startView.h"
#include "tools/sngtool/shared/toolError.h"
#include "tools/sngtool/convert/triangleSoup.h"

namespace {

namespace fs = std::filesystem;

// Inputs smaller than this convert too fast to need a progress bar.
constexpr uintmax_t kProgressMinBytes = 8u << 20;

bool wantsProgress(const std::string& input)
{
    std::error_code error;
    const uintmax_t bytes = fs::file_size(input, error);
    return !error && bytes >= kProgressMinBytes && platform::stderrIsTerminal();
}

Conversion convertScene(const std::string& input, const ConvertOptions& options, ProgressBar& progress)
{
    ImportedScene scene = importScene(input, !options.flatNormals, progress);
    MeshData& mesh = scene.mesh;
    fillFaceNormals(mesh, options.flatNormals);
    progress.update(0.75);

    const ClosedVolume shape = measureClosedVolume(mesh.positions);
    progress.update(0.8);
    const StartView view = startView();
    if (options.fit)
        fitToView(mesh, options.up, view);
    if (options.shade)
        bakeShading(mesh, lightDirection(view));
    // The viewer shows the faces that appear clockwise; a model's outside is
    // usually wound counter-clockwise, so reversing shows the outside.
    if (!options.keepWinding)
        reverseWinding(mesh);
    progress.update(0.9);

    Conversion conversion;
    for (const std::string& warning : scene.warnings)
        conversion.notes.push_back("note: " + input + ": " + warning);
    if (scene.droppedPrimitives > 0)
        conversion.notes.push_back("note: " + input + ": dropped " + std::to_string(scene.droppedPrimitives) +
                                   " points and lines (only triangles are drawn)");
    if (scene.droppedNonFinite > 0)
        conversion.notes.push_back("warning: " + input + ": dropped " + std::to_string(scene.droppedNonFinite) +
                                   " triangles with infinite or NaN coordinates");
    if (shape.closed && shape.volume < 0 && !options.keepWinding)
        conversion.notes.push_back("warning: " + input +
                                   " is a closed mesh wound inside out (negative volume): the viewer will show "
                                   "its inside; convert it with --keep-winding to show its outside");
    conversion.mesh = std::move(scene.mesh);
    return conversion;
}

// The importer opens the model blocking and reads it to its end: a FIFO would
// hang it and a device feed it for ever. The viewer's reader opens without
// blocking and refuses anything but a regular file, so the model goes
// through it first.
void checkModelFile(const std::string& input)
{
    try {
        const platform::ReadOnlyFile file(input);
    } catch (const platform::StartupError& error) {
        throw ToolError(error.what());
    }
}

}  // namespace

ProgressBar conversionProgress(const std::string& input)
{
    return ProgressBar("converting " + fs::path(input).filename().string(), wantsProgress(input));
}

Conversion convertModel(const std::string& input, const ConvertOptions& options, ProgressBar& progress)
{
    checkModelFile(input);
    try {
        return convertScene(input, options, progress);
    } catch (const std::bad_alloc&) {
        throw ToolError("cannot convert " + input + ": not enough memory for its triangles");
    }
}

void printNotes(const char* commandName, const std::vector<std::string>& notes)
{
    for (const std::string& note : notes)
        std::fprintf(stderr, "sngtool %s: %s\n", commandName, note.c_str());
}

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
    const ConvertOptions options = parseConvertOptions(positional);
    if (positional.size() != 2)
        throw ToolError("expected a model file and a folder", 2);
    const std::string& input = positional[0];
    const std::string& folder = positional[1];
    checkOutputFolder(folder);

    ProgressBar progress = conversionProgress(input);
    const Conversion conversion = convertModel(input, options, progress);
    const MeshData& mesh = conversion.mesh;
    writeMesh(folder, mesh);
    progress.update(1.0);
    progress.finish();
    printNotes("convert", conversion.notes);
    std::printf("%s: %zu triangles (%zu vertices) from %s\n", folder.c_str(), mesh.positions.size() / 3,
                mesh.positions.size(), input.c_str());
    return 0;
}
