// Sizes the three arrays from the position file, then one block read per file.
// Short files leave the rest zero; bytes past the records are ignored; values
// are never converted or checked.
#include "mesh/loadMesh.h"

#include <limits>

#include "mesh/meshFiles.h"
#include "platform/platform.h"
#include "platform/readOnlyFile.h"

namespace {

using platform::StartupError;

constexpr uint64_t kBytesPerVertex = 2 * sizeof(Vector3) + sizeof(Color4);

[[noreturn]] void refuse(const std::string& path, const std::string& reason)
{
    throw StartupError("cannot load " + path + ": " + reason);
}

// A mapping the OS grants but cannot back would end the program when it is
// filled, so a mesh larger than the machine's memory is refused first.
void checkMemory(const std::string& path, int32_t count)
{
    const uint64_t needed = static_cast<uint64_t>(count) * kBytesPerVertex;
    const uint64_t capacity = platform::memoryCapacity();
    if (needed > capacity)
        refuse(path, std::to_string(count) + " vertices need " + std::to_string(needed) +
                         " bytes of memory, more than the " + std::to_string(capacity) +
                         " this machine has");
}

template <class T>
void allocateOrFail(const std::string& path, ZeroedArray<T>& array, int32_t count, const char* what)
{
    if (!array.allocate(static_cast<size_t>(count)))
        refuse(path, "not enough memory for the " + std::string(what) + " of " +
                         std::to_string(count) + " vertices (" +
                         std::to_string(static_cast<uint64_t>(count) * sizeof(T)) + " bytes)");
}

template <class T>
void readInto(platform::ReadOnlyFile& file, ZeroedArray<T>& array)
{
    file.read(array.data(), array.bytes());
}

}  // namespace

int32_t countableVertices(const std::string& path, uint64_t length)
{
    constexpr int32_t kMaxCount = std::numeric_limits<int32_t>::max();
    const double count = vertexCountForLength(length);
    if (count > kMaxCount)
        refuse(path, std::to_string(length) + " bytes give " +
                         std::to_string(static_cast<uint64_t>(count)) + " vertices, more than the " +
                         std::to_string(kMaxCount) + " the viewer can count");
    return static_cast<int32_t>(count);
}

int32_t vertexCountOf(const std::string& path, uint64_t length)
{
    const int32_t count = countableVertices(path, length);
    if (count < 1)
        refuse(path, std::to_string(length) + " bytes hold no vertex (one takes 12 bytes)");
    return count;
}

void loadMesh(const std::string& folder, MeshArrays& mesh)
{
    const std::string verticesPath = platform::pathInFolder(folder, kVerticesFile);
    {
        platform::ReadOnlyFile file(verticesPath);
        const int32_t count = vertexCountOf(verticesPath, file.length());
        checkMemory(verticesPath, count);
        allocateOrFail(verticesPath, mesh.vertices, count, "positions");
        allocateOrFail(verticesPath, mesh.normals, count, "normals");
        allocateOrFail(verticesPath, mesh.colors, count, "colours");
        mesh.numVerts = count;
        readInto(file, mesh.vertices);
    }
    {
        platform::ReadOnlyFile file(platform::pathInFolder(folder, kNormalsFile));
        readInto(file, mesh.normals);
    }
    {
        platform::ReadOnlyFile file(platform::pathInFolder(folder, kColorsFile));
        readInto(file, mesh.colors);
    }
}
