// Sizes the three arrays from the position file, then one block read per file.
// Short files leave the rest zero; bytes past the records are ignored; values
// are never converted or checked.
#include "mesh/loadMesh.h"

#include <cstdint>
#include <limits>

#include "mesh/meshFiles.h"
#include "platform/platform.h"
#include "platform/readOnlyFile.h"

namespace {

using platform::StartupError;

int32_t countVertices(const std::string& path, uint64_t length)
{
    const double count = vertexCountForLength(length);
    if (count < 1)
        throw StartupError(path + ": " + std::to_string(length) +
                           " bytes hold no vertex (a vertex is 12 bytes)");
    if (count > std::numeric_limits<int32_t>::max())
        throw StartupError(path + ": " + std::to_string(length) + " bytes give more than " +
                           std::to_string(std::numeric_limits<int32_t>::max()) + " vertices");
    return static_cast<int32_t>(count);
}

template <class T>
void allocateOrFail(ZeroedArray<T>& array, int32_t count, const char* what)
{
    if (!array.allocate(static_cast<size_t>(count)))
        throw StartupError("not enough memory for the " + std::string(what) + " of " +
                           std::to_string(count) + " vertices (" +
                           std::to_string(static_cast<uint64_t>(count) * sizeof(T)) + " bytes)");
}

template <class T>
void readInto(platform::ReadOnlyFile& file, ZeroedArray<T>& array)
{
    file.read(array.data(), array.bytes());
}

}  // namespace

void loadMesh(const std::string& folder, MeshArrays& mesh)
{
    const std::string verticesPath = folder + "/" + kVerticesFile;
    {
        platform::ReadOnlyFile file(verticesPath);
        const int32_t count = countVertices(verticesPath, file.length());
        allocateOrFail(mesh.vertices, count, "positions");
        allocateOrFail(mesh.normals, count, "normals");
        allocateOrFail(mesh.colors, count, "colours");
        mesh.numVerts = count;
        readInto(file, mesh.vertices);
    }
    {
        platform::ReadOnlyFile file(folder + "/" + kNormalsFile);
        readInto(file, mesh.normals);
    }
    {
        platform::ReadOnlyFile file(folder + "/" + kColorsFile);
        readInto(file, mesh.colors);
    }
}
