// importScene: our PLY, OBJ and STL readers, else readScene, in a confined child. The
// child can read only what this process opens for it (the model and files
// in its folder), writes only the soup back, and is stopped by CPU-time and
// memory limits; how it ended becomes one line for the user.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>

#include "platform/process.h"
#include "tools/sngtool/convert/handedFiles.h"
#include "tools/sngtool/convert/importScene.h"
#include "tools/sngtool/convert/parallelFor.h"
#include "tools/sngtool/convert/readObj.h"
#include "tools/sngtool/convert/readPly.h"
#include "tools/sngtool/convert/readStl.h"
#include "tools/sngtool/convert/sceneTransfer.h"
#include "tools/sngtool/shared/toolError.h"
#include "tools/sngtool/shared/utf8Path.h"

namespace {

// CPU time the child may take: a base for the smallest file plus so much a
// megabyte of the files it reads. The slowest honest file is one of shapes
// the importer tessellates (NFF spheres: 20 million triangles from 100 kB in
// 7 s, 69 s a megabyte); docs/importLimits.md tells how it was measured.
constexpr double kBaseCpuSeconds = 2;
constexpr double kCpuSecondsPerMegabyte = 250;

// Heap made ready for the steps after an assimp import, a corner: they fault
// in 53 to 65 bytes of fresh memory, some of it twice, and with 48 ready they
// fault no more than in process. Beyond 64 MB, the huge pages it comes on
// are seldom ones the child just gave back, and cost what they save.
constexpr size_t kStepHeapPerCorner = 48;
constexpr size_t kMostStepHeap = size_t{64} << 20;

// What the child hands back: a soup (assimp), our PLY reader's records, from
// which the parent builds the soup (a third of the bytes), or why it failed.
enum class ImportResult : uint32_t { scene = 0, failed = 1, outOfMemory = 2, plyMesh = 3 };

void importInChild(const std::vector<std::string>& arguments, platform::ParentLink& parent)
{
    ProgressBar progress([&parent](double fraction) { parent.progress(fraction); });
    ImportedScene scene;
    PlyMesh plyMesh;
    ImportResult result = ImportResult::scene;
    std::string message;
    try {
        const std::string& path = arguments.at(0);
        const std::unique_ptr<platform::HandedFile> model = parent.open(path);
        SoupShape shape;
        PlyShape ply;
        if (model != nullptr && readPlyShape(*model, ply)) {
            shape.corners = ply.corners, shape.vertices = ply.vertices;
            shape.normals = ply.normals, shape.colors = ply.colors;
        }
        parent.send(&shape, sizeof(shape));
        if (model != nullptr && (readPlyMesh(*model, plyMesh) || readObjMesh(*model, path, plyMesh) ||
                                 readStlMesh(*model, path, plyMesh)))
            result = ImportResult::plyMesh;
        else
            scene = readScene(path, progress, new HandedFiles(parent));
    } catch (const ToolError& error) {
        result = ImportResult::failed;
        message = error.what();
    } catch (const std::bad_alloc&) {
        result = ImportResult::outOfMemory;
    }
    parent.send(&result, sizeof(result));
    if (result == ImportResult::failed) {
        const uint64_t length = message.size();
        parent.send(&length, sizeof(length));
        parent.send(message.data(), message.size());
    } else if (result == ImportResult::scene) {
        sendScene(parent, scene);
    } else if (result == ImportResult::plyMesh) {
        sendPlyMesh(parent, plyMesh);
    }
}

std::string megabytes(unsigned long long bytes)
{
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
}

std::string memoryMessage(const std::string& path, unsigned long long budget)
{
    // Which limit stopped it: one inherited from the user, or ours, set from
    // the file's size.
    const unsigned long long inherited = platform::addressSpaceLimit();
    if (inherited != 0 && inherited <= budget)
        return "cannot convert " + path + ": out of memory: the importer needs more than the " + megabytes(inherited) +
               " this process may use";
    return "cannot convert " + path + ": the importer needs more memory than the " + megabytes(budget) +
           " allowed for a file of its size (its counts are likely broken)";
}

std::string wholeSeconds(double seconds)
{
    return std::to_string(static_cast<long long>(seconds + 0.5)) + " s";
}

}  // namespace

const platform::ChildJob kImportJob{"sngtool-import", importInChild};

ImportedScene importScene(const std::string& path, ProgressBar& progress)
{
    checkReadable(path);
    // Our PLY reader uses every core, and the child cannot ask how many
    // there are.
    workerCount();
    platform::ChildLimits limits;
    limits.cpuSeconds = kBaseCpuSeconds;
    limits.cpuSecondsPerByte = kCpuSecondsPerMegabyte / 1e6;
    limits.addressSpace = readingMemoryBudget(path);
    limits.folder = utf8Text(utf8Path(path).parent_path());
    limits.namedFile = path;

    ImportResult result = ImportResult::failed;
    std::string message;
    ImportedScene scene;
    PlyMesh plyMesh;
    ImportedScene ready;
    PlyMesh readyPly;
    // A triangle takes at least four bytes of the file and a vertex three:
    // fewer corners and vertices than bytes.
    std::error_code sizeError;
    const uint64_t mostCounted = std::filesystem::file_size(utf8Path(path), sizeError);
    const auto receive = [&](platform::ChildLink& child) {
        SoupShape shape;
        child.receive(&shape, sizeof(shape));
        // Readied while the child reads: taking fresh memory is a large part
        // of a hand-back.
        ready = readyScene(shape, mostCounted);
        readyPly = readyPlyMesh(shape, mostCounted);
        child.receive(&result, sizeof(result));
        if (result == ImportResult::failed) {
            uint64_t length = 0;
            child.receive(&length, sizeof(length));
            message.resize(std::min<uint64_t>(length, 4096));
            child.receive(message.data(), message.size());
        } else if (result == ImportResult::scene) {
            scene = receiveScene(child, path, std::move(ready));
        } else if (result == ImportResult::plyMesh) {
            plyMesh = receivePlyMesh(child, path, std::move(readyPly));
        }
    };
    platform::ChildOutcome outcome;
    try {
        outcome = platform::runConfined(kImportJob, {path}, limits, receive,
                                        [&progress](double fraction) { progress.update(fraction); });
    } catch (const ToolError&) {
        throw;
    } catch (const std::runtime_error& error) {
        throw ToolError("cannot convert " + path + ": " + error.what());
    }

    switch (outcome.ending) {
    case platform::ChildEnding::handedBack:
        break;
    case platform::ChildEnding::crashed:
        throw ToolError("cannot convert " + path + ": the importer crashed on this file (" + outcome.cause + ")");
    case platform::ChildEnding::forbiddenCall:
        throw ToolError("cannot convert " + path + ": the importer crashed on this file (" + outcome.cause +
                        ": a system call its sandbox forbids)");
    case platform::ChildEnding::outOfTime:
        throw ToolError("cannot convert " + path + ": the importer made no progress in " +
                        wholeSeconds(outcome.seconds));
    case platform::ChildEnding::gaveUp:
        throw ToolError("cannot convert " + path + ": the importer ended without handing back a result (" +
                        outcome.cause + ")");
    case platform::ChildEnding::outOfMemory:
        throw ToolError(memoryMessage(path, limits.addressSpace));
    }
    if (result == ImportResult::failed) {
        // The child's own message, which names the file.
        if (message.empty())
            throw ToolError("cannot convert " + path + ": the importer failed");
        throw ToolError(message);
    }
    if (result == ImportResult::outOfMemory)
        throw ToolError(memoryMessage(path, limits.addressSpace));
    if (result == ImportResult::plyMesh)
        return plySoup(std::move(plyMesh), std::move(ready));
    if (result != ImportResult::scene)
        throw ToolError("cannot convert " + path + ": the importer handed back a damaged mesh");
    // In process those steps reuse the heap assimp freed; here it went with
    // the child, and faulting fresh memory in a page at a time made a
    // conversion 10 to 25 % slower (docs/importLimits.md).
    platform::readyHeap(std::min(scene.mesh.positions.size() * kStepHeapPerCorner, kMostStepHeap));
    return scene;
}
