// libFuzzer target for sngtool's own PLY reader, the one part of the
// converter that parses files without assimp. Any input either is declined
// (left to assimp) or gives a soup of whole triangles with finite corners and
// arrays of matching lengths; nothing crashes, reads out of bounds or leaks.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "tools/sngtool/convert/readPly.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("plyReaderFuzz-" + std::to_string(::getpid()) + ".ply")).string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    ImportedScene scene;
    const bool read = readPlyFast(path, scene);
    std::filesystem::remove(path);
    if (!read)
        return 0;
    const MeshData mesh = soupOf(scene.mesh);
    const size_t corners = mesh.positions.size();
    if (corners == 0 || corners % 3 != 0 || (!mesh.normals.empty() && mesh.normals.size() != corners) ||
        (!mesh.colors.empty() && mesh.colors.size() != corners))
        std::abort();
    for (const Vector3& p : mesh.positions) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            std::abort();
    }
    for (const Color4& c : mesh.colors) {
        if (!(c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1))
            std::abort();
    }
    return 0;
}
