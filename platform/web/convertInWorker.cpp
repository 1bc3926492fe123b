// sngtool's conversion for the page, in the Web Worker the page starts for
// each model (page/convertWorker.js): the model and the files beside it lie
// in the worker's own file system, and the mesh goes back to the page as the
// viewer's three arrays. The worker is the page's sandbox: it shares no
// memory with the page, sees none of the user's files but those given it,
// and the page ends it when it is done, stuck or crashed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include <assimp/IOSystem.hpp>
#include <emscripten.h>
#include <emscripten/heap.h>

#include "platform/process.h"
#include "tools/sngtool/convert/convertSteps.h"
#include "tools/sngtool/convert/importScene.h"
#include "tools/sngtool/convert/modelBytes.h"
#include "tools/sngtool/convert/readPly.h"
#include "tools/sngtool/shared/toolError.h"

namespace {

EM_JS(void, tellProgress, (double fraction), {
    Module["onProgress"](fraction);
});

EM_JS(void, tellConverted,
      (const void* positions, size_t positionBytes, const void* normals, size_t normalBytes, const void* colors,
       size_t colorBytes, const char* summary, const char* notes),
      {
          // Copies: the module's memory goes with the worker.
          Module["onConverted"]({
              "Vertices.sng" : HEAPU8.slice(positions, positions + positionBytes).buffer,
              "Normals.sng" : HEAPU8.slice(normals, normals + normalBytes).buffer,
              "Colors.sng" : HEAPU8.slice(colors, colors + colorBytes).buffer
          }, UTF8ToString(summary), UTF8ToString(notes));
      });

EM_JS(void, tellFailed, (const char* line), {
    Module["onFailed"](UTF8ToString(line));
});

// Reads `path` as the conversion's child does, in this process: our PLY
// reader when it takes the file, else assimp.
ImportedScene readModel(const std::string& path, ProgressBar& progress)
{
    checkReadable(path);
    ImportedScene scene;
    const std::unique_ptr<platform::HandedFile> model = openModelHere(path);
    if (model != nullptr && readPlyMesh(*model, scene.mesh))
        return scene;
    return readScene(path, progress, nullptr);  // assimp's own file access
}

std::string summaryOf(const std::string& path, const Conversion& conversion)
{
    const uint64_t vertices = conversion.mesh.vertexCount();
    char text[256];
    std::snprintf(text, sizeof text,
                  ": %zu triangles (%zu vertices); %zu turned to show their outside, %zu shown from both sides "
                  "(written twice)",
                  size_t(vertices / 3), size_t(vertices), conversion.turned, conversion.doubled);
    return path + text;
}

}  // namespace

// Converts the model file `path` (in the working folder) with convert's
// default options and hands the page the mesh, or the one line sngtool
// convert would print on failure.
extern "C" EMSCRIPTEN_KEEPALIVE void sngtoolConvertInPage(const char* path)
{
    const std::string input(path);
    int shownPercent = -1;
    ProgressBar progress([&shownPercent](double fraction) {
        const int percent = static_cast<int>(fraction * 100);
        if (percent > shownPercent)
            tellProgress(fraction);
        shownPercent = std::max(shownPercent, percent);
    });
    try {
        const Conversion conversion = convertImported(input, readModel(input, progress), ConvertOptions{}, progress);
        std::string notes;
        for (const std::string& note : conversion.notes)
            notes += "sngtool convert: " + note + "\n";
        const MeshData mesh = shownArrays(conversion.mesh);
        tellConverted(mesh.positions.data(), mesh.positions.size() * sizeof(Vector3), mesh.normals.data(),
                      mesh.normals.size() * sizeof(Vector3), mesh.colors.data(), mesh.colors.size() * sizeof(Color4),
                      summaryOf(input, conversion).c_str(), notes.c_str());
    } catch (const ToolError& error) {
        tellFailed((std::string("sngtool convert: ") + error.what()).c_str());
    } catch (const std::bad_alloc&) {
        // The worker's memory is the page's limit, as the address-space cap
        // is the confined child's.
        tellFailed(("sngtool convert: cannot convert " + input + ": out of memory: reading it needs more than the " +
                    std::to_string((uint64_t{emscripten_get_heap_max()} + (1 << 19)) >> 20) + " MB the page may use")
                       .c_str());
    }
}
