// libFuzzer target for the mesh loader: arbitrary lengths and contents of the
// three files, missing files and directories in their place, and sparse
// position files whose length no vertex count can hold. Every successful load
// is checked against the file bytes, every failure against what caused it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mesh/loadMesh.h"
#include "mesh/meshFiles.h"
#include "platform/platform.h"
#include "tests/fuzz/stagedMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const StagedMesh staged = consumeMesh(input);
    std::string folder;
    if (!stageMesh(staged, folder))
        return -1;

    const uint64_t count = expectedCount(staged.vertices.length);
    // The first file that must fail, in the order the loader meets them.
    const char* failing = nullptr;
    if (staged.vertices.entry != Entry::file || count < 1 || count > INT32_MAX)
        failing = kVerticesFile;
    else if (staged.normals.entry != Entry::file)
        failing = kNormalsFile;
    else if (staged.colors.entry != Entry::file)
        failing = kColorsFile;

    MeshArrays mesh;
    try {
        loadMesh(folder, mesh);
    } catch (const platform::StartupError& error) {
        if (failing == nullptr) {
            std::fprintf(stderr, "unexpected failure: %s\n", error.what());
            std::abort();
        }
        if (std::string(error.what()).find(failing) == std::string::npos) {
            std::fprintf(stderr, "message does not name %s: %s\n", failing, error.what());
            std::abort();
        }
        return 0;
    }
    if (failing != nullptr) {
        std::fprintf(stderr, "%s should have failed\n", failing);
        std::abort();
    }
    if (static_cast<uint64_t>(mesh.numVerts) != count || mesh.vertices.size() != count ||
        mesh.normals.size() != count || mesh.colors.size() != count)
        std::abort();
    checkArray(mesh.vertices.data(), mesh.vertices.bytes(), staged.vertices);
    checkArray(mesh.normals.data(), mesh.normals.bytes(), staged.normals);
    checkArray(mesh.colors.data(), mesh.colors.bytes(), staged.colors);
    return 0;
}
