// libFuzzer target for the whole import path of `sngtool convert`: model
// bytes in a file of one of the formats (the first byte picks the
// extension), read by our PLY reader or by assimp in the confined child,
// handed back and checked by the parent. Whatever the importer does on the file, the parent must come back
// with a consistent soup or sngtool's own error naming the file; a crash or
// hang of the importer must arrive as that error too. Each input is bounded
// by the child's limits.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "tools/sngtool/convert/importScene.h"
#include "tools/sngtool/shared/toolError.h"

namespace {

const char* const kExtensions[] = {".ply", ".obj", ".stl", ".off", ".gltf", ".glb", ".3ds", ".dae", ".fbx", ".x"};

const std::string& scratchFolder()
{
    static const std::string folder = [] {
        std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/importFuzz-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern;
    }();
    return folder;
}

bool writeModel(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return -1;
    const size_t formats = sizeof(kExtensions) / sizeof(kExtensions[0]);
    const std::string path = scratchFolder() + "/model" + kExtensions[data[0] % formats];
    if (!writeModel(path, data + 1, size - 1))
        return -1;

    ProgressBar progress("fuzz", false);
    try {
        const ImportedScene scene = importScene(path, progress);
        const MeshData& mesh = scene.mesh;
        const auto fits = [&](size_t size) { return size == 0 || size == mesh.positions.size(); };
        if (mesh.positions.empty() || mesh.positions.size() % 3 != 0 || !fits(mesh.normals.size()) ||
            !fits(mesh.colors.size()))
            std::abort();
        for (const Color4& colour : mesh.colors) {
            if (!(colour.r >= 0 && colour.r <= 1 && colour.g >= 0 && colour.g <= 1 && colour.b >= 0 &&
                  colour.b <= 1 && colour.a == 1))
                std::abort();
        }
    } catch (const ToolError& error) {
        const std::string message = error.what();
        if (error.status != 1 || message.find(path) == std::string::npos || message.rfind("cannot ", 0) != 0)
            std::abort();
    }
    unlink(path.c_str());
    return 0;
}
