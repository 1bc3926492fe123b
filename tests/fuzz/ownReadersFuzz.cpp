// libFuzzer target for sngtool's own OBJ and STL readers, which parse model
// files without assimp: any input is either declined (left to assimp) or
// gives records whose every corner names a vertex, arrays of matching
// lengths, whole triangles with finite corners and unit or zero normals;
// nothing crashes, reads out of bounds or leaks. Every input goes through
// both readers: a file's name, not its bytes, says which one it is for.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/sngtool/convert/readObj.h"
#include "tools/sngtool/convert/readStl.h"

namespace {

void check(const IndexedMesh& mesh)
{
    const size_t vertices = mesh.positions.size();
    if (mesh.corners.empty() || mesh.corners.size() % 3 != 0 || (!mesh.normals.empty() && mesh.normals.size() != vertices) ||
        !mesh.colors.empty())
        std::abort();
    for (uint32_t corner : mesh.corners) {
        if (corner >= vertices)
            std::abort();
        const Vector3& p = mesh.positions[corner];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            std::abort();
    }
    for (const Vector3& n : mesh.normals) {
        const double length = std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
        if (!(length == 0 || std::fabs(length - 1) < 1e-5))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    IndexedMesh obj, stl;
    if (readObjText(bytes, obj))
        check(obj);
    if (readStlBytes(bytes, stl))
        check(stl);
    return 0;
}
