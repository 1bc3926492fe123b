// libFuzzer target for the whole conversion in one process: a model read
// from memory (our PLY, OBJ and STL readers, else assimp for OBJ, STL and
// OFF) and every step after it, to the three arrays the viewer gets. The first byte picks
// the format and the options. Whatever the numbers (subnormal, huge, a tiny
// extent far from the origin), the conversion ends with arrays of one
// length, finite positions, unit or zero normals and colours in range, all
// of a fitted model in the sphere it is fitted to; or with sngtool's own
// error naming the file. The importer's child is left out: its own target
// covers it, and here every step must be seen by the sanitizers.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <assimp/MemoryIOWrapper.h>

#include "tests/fuzz/memoryFile.h"
#include "tools/sngtool/convert/convertSteps.h"
#include "tools/sngtool/convert/fitToView.h"
#include "tools/sngtool/convert/readObj.h"
#include "tools/sngtool/convert/readPly.h"
#include "tools/sngtool/convert/readStl.h"
#include "tools/sngtool/shared/toolError.h"

namespace {

// A lying header's count would have the importer's child stopped by its
// address-space cap; here one allocation past this ends the reading as
// running out of memory does.
constexpr size_t kMostAllocation = size_t(64) << 20;

const char* const kExtensions[] = {".obj", ".ply", ".stl", ".off"};

ConvertOptions optionsFrom(uint8_t bits)
{
    ConvertOptions options;
    options.fit = !(bits & 0x04);
    options.keepWinding = bits & 0x08;
    options.oneSided = bits & 0x10;
    options.flatNormals = bits & 0x20;
    options.shade = !(bits & 0x40);
    options.up = bits & 0x80 ? UpAxis::z : UpAxis::y;
    return options;
}

// The soup of the model, as the importer's child reads it: our PLY, OBJ or
// STL reader when it takes the file, else assimp. False for a PLY file our
// reader leaves to assimp, whose PLY reader can be made to read on for
// ever: only the importer's child, with its limits, may take such a file.
bool readModel(const std::string& path, const uint8_t* data, size_t size, ProgressBar& progress, ImportedScene& scene)
{
    MemoryFile file(data, size);
    IndexedMesh mesh;
    if (readPlyMesh(file, mesh) || readObjMesh(file, path, mesh) || readStlMesh(file, path, mesh)) {
        scene = ImportedScene();
        scene.mesh = std::move(mesh);
        return true;
    }
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".ply") == 0)
        return false;
    scene = readScene(path, progress, std::make_unique<Assimp::MemoryIOSystem>(data, size, nullptr));
    return true;
}

void check(bool holds)
{
    if (!holds)
        std::abort();
}

void checkConversion(size_t cornersRead, const ConvertOptions& options, const Conversion& conversion)
{
    const MeshData mesh = shownArrays(conversion.mesh);
    const size_t corners = mesh.positions.size();
    check(corners > 0 && corners % 3 == 0 && mesh.normals.size() == corners && mesh.colors.size() == corners);
    check(corners == cornersRead + 3 * conversion.doubled);
    const StartView view = startView();
    const double radius = kFitDistance * std::tan(view.fovY / 2) * kFitViewShare;
    for (size_t i = 0; i < corners; ++i) {
        const Vector3& p = mesh.positions[i];
        const Vector3& n = mesh.normals[i];
        const Color4& c = mesh.colors[i];
        check(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        const double length = std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
        check(length == 0 || std::fabs(length - 1) < 1e-5);
        check(c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1 && c.a == 1);
        if (options.fit) {
            double distance = 0;
            for (int k = 0; k < 3; ++k) {
                const double target = view.eye[k] + view.forward[k] * kFitDistance;
                const double d = (k == 0 ? p.x : k == 1 ? p.y : p.z) - target;
                distance += d * d;
            }
            check(std::sqrt(distance) <= radius * 1.0001 + 1e-3);
        }
    }
}

}  // namespace

// One allocation past kMostAllocation fails as it would under the child's
// cap; assimp's allocations come here too.
void* operator new(size_t size)
{
    void* block = size <= kMostAllocation ? std::malloc(size == 0 ? 1 : size) : nullptr;
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return size <= kMostAllocation ? std::malloc(size == 0 ? 1 : size) : nullptr;
}
void* operator new[](size_t size, const std::nothrow_t& nothrow) noexcept { return operator new(size, nothrow); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return -1;
    const std::string path = std::string("model") + kExtensions[data[0] & 3];
    const ConvertOptions options = optionsFrom(data[0]);
    ProgressBar progress("fuzz", false);
    try {
        ImportedScene scene;
        if (!readModel(path, data + 1, size - 1, progress, scene))
            return 0;
        const size_t cornersRead = scene.mesh.corners.size();
        checkConversion(cornersRead, options, convertImported(path, std::move(scene), options, progress));
    } catch (const ToolError& error) {
        check(error.status == 1 && std::string(error.what()).rfind("cannot convert " + path + ": ", 0) == 0);
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
