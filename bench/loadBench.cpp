// One timed load of a mesh folder, in a fresh process so that every run gets
// fresh memory: either the viewer's loader or a plain calloc + fread of the
// same bytes. Prints the seconds taken and the bytes read.
// Usage: loadBench loader|fread FOLDER
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "mesh/loadMesh.h"
#include "mesh/meshFiles.h"
#include "mesh/meshTypes.h"
#include "platform/platform.h"

namespace {

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

size_t plainRead(const std::string& folder, size_t count)
{
    const char* names[] = {kVerticesFile, kNormalsFile, kColorsFile};
    const size_t sizes[] = {sizeof(Vector3), sizeof(Vector3), sizeof(Color4)};
    void* blocks[3];
    size_t total = 0;
    for (int i = 0; i < 3; ++i) {
        blocks[i] = std::calloc(count, sizes[i]);
        if (blocks[i] == nullptr)
            std::exit(1);
    }
    for (int i = 0; i < 3; ++i) {
        std::FILE* file = std::fopen((folder + "/" + names[i]).c_str(), "rb");
        if (file == nullptr)
            std::exit(1);
        total += std::fread(blocks[i], 1, count * sizes[i], file);
        std::fclose(file);
    }
    return total;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "loader") != 0 && std::strcmp(argv[1], "fread") != 0)) {
        std::fprintf(stderr, "usage: loadBench loader|fread FOLDER\n");
        return 2;
    }
    const std::string folder = argv[2];
    std::FILE* probe = std::fopen((folder + "/" + kVerticesFile).c_str(), "rb");
    if (probe == nullptr)
        return 1;
    std::fseek(probe, 0, SEEK_END);
    const size_t count = static_cast<size_t>(vertexCountForLength(static_cast<uint64_t>(std::ftell(probe))));
    std::fclose(probe);

    const double start = now();
    size_t bytes = 0;
    if (std::strcmp(argv[1], "loader") == 0) {
        MeshArrays mesh;
        try {
            loadMesh(folder, mesh);
        } catch (const platform::StartupError& error) {
            std::fprintf(stderr, "loadBench: %s\n", error.what());
            return 1;
        }
        bytes = mesh.vertices.bytes() + mesh.normals.bytes() + mesh.colors.bytes();
        std::printf("%.6f %zu\n", now() - start, bytes);
        std::fflush(stdout);
        std::_Exit(0);  // the release is no part of a load
    }
    bytes = plainRead(folder, count);
    std::printf("%.6f %zu\n", now() - start, bytes);
    std::fflush(stdout);
    std::_Exit(0);
}
