// libFuzzer target for sngtool's own PLY reader as the conversion's child
// runs it (readPlyMesh, on the file as the parent hands it over). Any input
// either is declined (left to assimp) or gives records whose corners name
// their vertices, and a soup of whole triangles with finite corners and
// arrays of matching lengths; nothing crashes, reads out of bounds or leaks.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/memoryFile.h"
#include "tools/sngtool/convert/readPly.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryFile file(data, size);
    IndexedMesh records;
    if (!readPlyMesh(file, records))
        return 0;
    for (uint32_t corner : records.corners) {
        if (corner >= records.positions.size())
            std::abort();
    }
    const MeshData mesh = soupOf(records);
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
