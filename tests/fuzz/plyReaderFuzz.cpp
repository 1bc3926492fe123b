// libFuzzer target for sngtool's own PLY reader as the conversion's child
// runs it (readPlyMesh, on the file as the parent hands it over). Any input
// either is declined (left to assimp) or gives records whose corners name
// their vertices, and a soup of whole triangles with finite corners and
// arrays of matching lengths; nothing crashes, reads out of bounds or leaks.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/process.h"
#include "tools/sngtool/convert/readPly.h"

namespace {

// The input as the file the parent hands the child.
class InputFile final : public platform::HandedFile {
public:
    InputFile(const uint8_t* data, size_t size) : HandedFile(size), data_(data) {}

private:
    size_t readAt(uint64_t offset, void* destination, size_t bytes) override
    {
        const size_t got = size_t(std::min<uint64_t>(bytes, length() - std::min(offset, length())));
        std::memcpy(destination, data_ + offset, got);
        return got;
    }

    const uint8_t* data_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputFile file(data, size);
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
