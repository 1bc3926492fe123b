// The steps after reading: weld, votes, orientation, fit, normals; the
// corner order and the light come as the arrays are made.
#include "tools/sngtool/convert/convertSteps.h"

#include <algorithm>
#include <atomic>

#include "tools/sngtool/convert/bakeShading.h"
#include "tools/sngtool/convert/fitToView.h"
#include "tools/sngtool/convert/importScene.h"
#include "tools/sngtool/convert/meshTopology.h"
#include "tools/sngtool/convert/orientSurface.h"
#include "tools/sngtool/convert/parallelFor.h"
#include "tools/sngtool/convert/shownSides.h"
#include "tools/sngtool/convert/visibilityVotes.h"
#include "tools/sngtool/shared/startView.h"

namespace {

// Leaves out the vertices no triangle uses (those of points, lines and
// dropped triangles), so that the model's bounds, which the views and the
// fit take from its vertices, are those of its triangles.
void keepUsedVertices(IndexedMesh& mesh)
{
    const size_t vertices = mesh.positions.size();
    // Bytes rather than `vector<bool>`, whose packed bits would make threads marking different
    // vertices write the same word.
    std::vector<uint8_t> used(vertices, 0);
    // Triangles share vertices, so several threads may mark the same one at once. The stores are
    // atomic to make that well defined; relaxed order is enough because they all write 1.
    parallelFor(mesh.corners.size(), 1 << 16, [&](size_t begin, size_t end) {
        for (size_t c = begin; c < end; ++c)
            __atomic_store_n(&used[mesh.corners[c]], uint8_t(1), __ATOMIC_RELAXED);
    });
    std::atomic<bool> anyUnused{false};
    parallelFor(vertices, 1 << 16, [&](size_t begin, size_t end) {
        if (std::find(used.begin() + begin, used.begin() + end, uint8_t(0)) != used.begin() + end)
            anyUnused = true;
    });
    // With every vertex in use the numbers would not change, so the copying is skipped.
    if (!anyUnused)
        return;
    size_t kept = 0;
    std::vector<uint32_t> renumbered(vertices);
    // A vertex's new number is the count of used ones before it: used 1, 0, 1, 1 gives 0, 1, 1, 2
    // and `kept` 3. The unused vertex shares a number with the next one, which is harmless as no
    // corner names it.
    for (size_t v = 0; v < vertices; ++v) {
        renumbered[v] = uint32_t(kept);
        kept += used[v];
    }
    // Works in place: a new number is never above the old one, so going upwards no value is
    // overwritten before it has been moved.
    const auto compact = [&](auto& values) {
        // An empty array means the model has no such values; resizing it would invent zeros for
        // them.
        if (values.empty())
            return;
        for (size_t v = 0; v < vertices; ++v) {
            if (used[v])
                values[renumbered[v]] = values[v];
        }
        values.resize(kept);
        values.shrink_to_fit();
    };
    compact(mesh.positions);
    compact(mesh.normals);
    compact(mesh.colors);
    for (uint32_t& vertex : mesh.corners)
        vertex = renumbered[vertex];
}

}  // namespace

Conversion convertImported(const std::string& input, ImportedScene scene, const ConvertOptions& options,
                           ProgressBar& progress)
{
    IndexedMesh& model = scene.mesh;
    // Has to come before `triangles` is made, since it shrinks the positions and renumbers the
    // corners.
    keepUsedVertices(model);
    const Triangles triangles{model.positions, model.corners};
    const size_t count = triangles.count();

    Orientation orientation;
    const StartView view = startView();
    Conversion conversion;
    ShownMesh& shown = conversion.mesh;
    {
        // Orientation looks at the file's own coordinates: fitting may merge
        // points that the file keeps apart.
        const MeshTopology topology = buildTopology(triangles, model.distinctPositions);
        progress.update(0.74);
        {
            // The votes are needed even when the winding is kept: the warning at the end uses the
            // pixel counts that come with the orientation. Their scope closes before the fit and
            // the normals, which frees them early.
            const SideVotes votes = voteVisibleSides(triangles);
            progress.update(0.78);
            // `oneSided` matters only on the second path, where it forbids writing a triangle
            // twice.
            orientation = options.keepWinding ? keepFileWinding(votes, count)
                                              : orientByVisibility(triangles, topology, votes, !options.oneSided);
        }
        progress.update(0.8);
        if (options.fit) {
            // The arrays are moved into the fit and back, not copied. It changes positions and
            // normals only, so the colours stay behind in the model.
            MeshData vertices{std::move(model.positions), std::move(model.normals), {}};
            fitToView(vertices, options.up, view);
            model.positions = std::move(vertices.positions);
            model.normals = std::move(vertices.normals);
        }
        // Comes after the fit, which has turned the file's own normals along with the model, and
        // before the positions, corners and sides it reads are moved away below.
        shown.normals = cornerNormals(triangles, model.normals, topology, orientation.sides, options.flatNormals,
                                      options.creaseDegrees);
    }
    // From here on the model's arrays are given up, so `triangles` must not be used any more; the
    // notes below read only counts and warnings.
    shown.positions = std::move(model.positions);
    shown.colors = std::move(model.colors);
    shown.uniformColor = model.uniformColor;
    shown.corners = std::move(model.corners);
    shown.sides = std::move(orientation.sides);
    shown.doubled = orientation.doubled;
    shown.shade = options.shade;
    // Taken from the same start view the model was fitted to.
    shown.towardLight = lightDirection(view);
    // The last tenth is left for handing back the arrays, which the parent counts from 0.9 to 1.
    progress.update(0.9);

    conversion.turned = orientation.turned;
    conversion.doubled = orientation.doubled;
    for (const std::string& warning : scene.warnings)
        conversion.notes.push_back("note: " + input + ": " + warning);
    if (scene.droppedPrimitives > 0)
        conversion.notes.push_back("note: " + input + ": dropped " + std::to_string(scene.droppedPrimitives) +
                                   " points and lines (only triangles are drawn)");
    if (model.droppedNonFinite > 0)
        conversion.notes.push_back("warning: " + input + ": dropped " + std::to_string(model.droppedNonFinite) +
                                   " triangles with infinite or NaN coordinates");
    // With the winding kept the viewer shows each triangle's clockwise side;
    // seen from outside, the counter-clockwise sides are where it shows the inside.
    const uint64_t seen = orientation.pixelsClockwise + orientation.pixelsCounterClockwise;
    // Strictly more than half, so when nothing was seen 0 > 0 fails and the division below never
    // meets a zero. With 700 of 1000 pixels counter-clockwise, 1400 > 1000 holds and the note says
    // 70 %; the percentage is rounded down.
    if (options.keepWinding && orientation.pixelsCounterClockwise * 2 > seen)
        conversion.notes.push_back("warning: " + input + ": with the file's winding kept, the viewer shows mostly the " +
                                   "inside of the model (" + std::to_string(orientation.pixelsCounterClockwise * 100 / seen) +
                                   " % of what is seen from outside); convert it without --keep-winding to show its outside");
    return conversion;
}
