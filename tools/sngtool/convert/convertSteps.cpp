// The steps after reading: weld, votes, orientation, fit, normals, shading.
#include "tools/sngtool/convert/convertSteps.h"

#include "tools/sngtool/convert/bakeShading.h"
#include "tools/sngtool/convert/fitToView.h"
#include "tools/sngtool/convert/importScene.h"
#include "tools/sngtool/convert/meshTopology.h"
#include "tools/sngtool/convert/orientSurface.h"
#include "tools/sngtool/convert/shownSides.h"
#include "tools/sngtool/convert/visibilityVotes.h"
#include "tools/sngtool/shared/startView.h"

Conversion convertImported(const std::string& input, ImportedScene scene, const ConvertOptions& options,
                           ProgressBar& progress)
{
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
            const SideVotes votes = voteVisibleSides(mesh.positions);
            progress.update(0.78);
            orientation = options.keepWinding ? keepFileWinding(votes, triangles)
                                              : orientByVisibility(mesh.positions, topology, votes, !options.oneSided);
        }
        progress.update(0.8);
        if (options.fit)
            fitToView(mesh, options.up, view);
        if (mesh.normals.empty())
            mesh.normals.assign(mesh.positions.size(), Vector3{0, 0, 0});
        orientNormals(mesh, topology, orientation.sides, options.flatNormals, options.creaseDegrees);
    }
    layOutSides(mesh, orientation.sides, orientation.doubled);
    if (mesh.colors.empty())
        mesh.colors.assign(mesh.positions.size(), scene.uniformColor);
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
    if (options.keepWinding && orientation.pixelsCounterClockwise * 2 > seen)
        conversion.notes.push_back("warning: " + input + ": with the file's winding kept, the viewer shows mostly the " +
                                   "inside of the model (" + std::to_string(orientation.pixelsCounterClockwise * 100 / seen) +
                                   " % of what is seen from outside); convert it without --keep-winding to show its outside");
    conversion.mesh = std::move(scene.mesh);
    return conversion;
}

