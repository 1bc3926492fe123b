// `sngtool convert INPUT DIR`: import, orientation, fit, normals, shading, write.
#include "tools/sngtool/convert/convertModel.h"

#include <cstdio>
#include <new>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"
#include "platform/process.h"
#include "platform/readOnlyFile.h"
#include "tools/sngtool/convert/bakeShading.h"
#include "tools/sngtool/convert/fitToView.h"
#include "tools/sngtool/convert/importScene.h"
#include "tools/sngtool/convert/meshTopology.h"
#include "tools/sngtool/convert/orientSurface.h"
#include "tools/sngtool/convert/shownSides.h"
#include "tools/sngtool/convert/visibilityVotes.h"
#include "tools/sngtool/shared/progressBar.h"
#include "tools/sngtool/shared/startView.h"
#include "tools/sngtool/shared/toolError.h"
#include "tools/sngtool/shared/utf8Path.h"

namespace {

namespace fs = std::filesystem;

// Inputs smaller than this convert too fast to need a progress bar.
constexpr uintmax_t kProgressMinBytes = 8u << 20;

// Turns a model file into the viewer's mesh and runs the `convert` command around that.
// convertModel checks the file, imports it and passes the scene by value to convertImported, which
// works on the scene's own mesh in place and moves it into the result. The order of steps there
// matters: topology and visibility come from the file's coordinates, then the mesh is fitted, its
// normals oriented, its sides laid out and its colours shaded. convertCommand then writes the mesh
// and prints the notes and the summary.
bool wantsProgress(const std::string& input)
{
    std::error_code error;
    const uintmax_t bytes = fs::file_size(utf8Path(input), error);
    return !error && bytes >= kProgressMinBytes && platform::stderrIsTerminal();
}

}  // namespace

Conversion convertImported(const std::string& input, ImportedScene scene, const ConvertOptions& options,
                           ProgressBar& progress)
{
    // A reference into `scene`, so every step below changes the mesh that is moved into the result
    // at the end; nothing may move it out earlier.
    MeshData& mesh = scene.mesh;
    const size_t triangles = mesh.positions.size() / 3;

    Orientation orientation;
    const StartView view = startView();
    {
        // Orientation looks at the file's own coordinates: fitting may merge
        // points that the file keeps apart.
        const MeshTopology topology = buildTopology(mesh.positions, std::move(scene.cornerVertices), scene.fileVertices);
        progress.update(0.74);
        {
            // The votes live in a scope of their own, so their memory is given back before the fit
            // and the normals. The topology goes the same way before the sides are laid out.
            const SideVotes votes = voteVisibleSides(mesh.positions);
            progress.update(0.78);
            // With the winding kept, the votes and the triangle count are all that is needed, and
            // the one-sided option is not looked at.
            orientation = options.keepWinding ? keepFileWinding(votes, triangles)
                                              : orientByVisibility(mesh.positions, topology, votes, !options.oneSided);
        }
        progress.update(0.8);
        if (options.fit)
            fitToView(mesh, options.up, view);
        // A file without normals gets a zero vector for each corner, so the array is as long as
        // the positions when orientNormals receives it.
        if (mesh.normals.empty())
            mesh.normals.assign(mesh.positions.size(), Vector3{0, 0, 0});
        // Still uses the topology built before the fit, so the fit must leave the triangles in
        // their order.
        orientNormals(mesh, topology, orientation.sides, options.flatNormals, options.creaseDegrees);
    }
    // Comes after the normals, since the topology and the sides describe the triangles as
    // imported, before any is written twice.
    layOutSides(mesh, orientation.sides, orientation.doubled);
    // Filled only now, so that the length is that of the laid-out mesh, second sides included.
    if (mesh.colors.empty())
        mesh.colors.assign(mesh.positions.size(), scene.uniformColor);
    // Shading comes last because it needs the final normals and a colour for every vertex; the
    // light is taken from the same start view as the fit.
    if (options.shade)
        bakeShading(mesh, lightDirection(view));
    progress.update(0.9);

    Conversion conversion;
    conversion.turned = orientation.turned;
    conversion.doubled = orientation.doubled;
    for (const std::string& warning : scene.warnings)
        conversion.notes.push_back("note: " + input + ": " + warning);
    if (scene.droppedPrimitives > 0)
        conversion.notes.push_back("note: " + input + ": dropped " + std::to_string(scene.droppedPrimitives) +
                                   " points and lines (only triangles are drawn)");
    if (scene.droppedNonFinite > 0)
        conversion.notes.push_back("warning: " + input + ": dropped " + std::to_string(scene.droppedNonFinite) +
                                   " triangles with infinite or NaN coordinates");
    // With the winding kept the viewer shows each triangle's clockwise side;
    // seen from outside, the counter-clockwise sides are where it shows the inside.
    const uint64_t seen = orientation.pixelsClockwise + orientation.pixelsCounterClockwise;
    // Warns only above half: 60 of 100 pixels gives 120 > 100 and the text says 60 %, while 50 of
    // 100 stays quiet. With nothing seen, both counts are zero and 0 > 0 is false, so the division
    // by `seen` below is not reached.
    if (options.keepWinding && orientation.pixelsCounterClockwise * 2 > seen)
        conversion.notes.push_back("warning: " + input + ": with the file's winding kept, the viewer shows mostly the " +
                                   "inside of the model (" + std::to_string(orientation.pixelsCounterClockwise * 100 / seen) +
                                   " % of what is seen from outside); convert it without --keep-winding to show its outside");
    conversion.mesh = std::move(scene.mesh);
    return conversion;
}

namespace {

// The importer opens the model blocking and reads it to its end: a FIFO would
// hang it and a device feed it for ever. The viewer's reader opens without
// blocking and refuses anything but a regular file, so the model goes
// through it first.
void checkModelFile(const std::string& input)
{
    try {
        // Constructing the reader is the whole test; the object is dropped at once, and the
        // importer opens the file again by its path.
        const platform::ReadOnlyFile file(input);
    } catch (const platform::StartupError& error) {
        // Rethrown as the error type that convertModel promises its callers, with the text
        // unchanged.
        throw ToolError(error.what());
    }
}

}  // namespace

ProgressBar conversionProgress(const std::string& input)
{
    return ProgressBar("converting " + utf8Text(utf8Path(input).filename()), wantsProgress(input));
}

Conversion convertModel(const std::string& input, const ConvertOptions& options, ProgressBar& progress)
{
    checkModelFile(input);
    try {
        // Each step frees what it no longer needs; peak memory is what counts.
        platform::returnLargeBlocksWhenFreed();
        // The import finishes before convertImported starts, as it is one of its arguments. Both
        // run inside this try, so running out of memory in either ends in the message below.
        return convertImported(input, importScene(input, progress), options, progress);
    } catch (const std::bad_alloc&) {
        throw ToolError("cannot convert " + input + ": out of memory: its triangles need more than this process may use");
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
    // Errors land in `error` and in the status, so the call does not throw and the checks below
    // choose the message.
    const fs::file_status status = fs::status(utf8Path(folder), error);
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
    // Done before the import, so that a wrong folder costs no conversion time.
    checkOutputFolder(folder);

    ProgressBar progress = conversionProgress(input);
    const Conversion conversion = convertModel(input, options, progress);
    const MeshData& mesh = conversion.mesh;
    // Nothing is written until the whole conversion has succeeded, because convertModel throws on
    // failure; the bar's last step, from 0.9 to 1.0, stands for this write.
    writeMesh(folder, mesh);
    progress.update(1.0);
    progress.finish();
    printNotes("convert", conversion.notes);
    // The counts are taken from the finished mesh, so a triangle shown from both sides counts as
    // two: 10 triangles with 2 doubled are reported as 12 triangles and 36 vertices.
    std::printf("%s: %zu triangles (%zu vertices) from %s; %zu turned to show their outside, %zu shown from both "
                "sides (written twice)\n",
                folder.c_str(), mesh.positions.size() / 3, mesh.positions.size(), input.c_str(), conversion.turned,
                conversion.doubled);
    return 0;
}
