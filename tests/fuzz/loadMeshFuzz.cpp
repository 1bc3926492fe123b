// libFuzzer target for the mesh loader: arbitrary lengths and contents of the
// three files, missing files and directories in their place, and sparse
// position files whose length no vertex count can hold. Every successful load
// is checked against the file bytes, every failure against what caused it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fuzzer/FuzzedDataProvider.h>

#include "mesh/loadMesh.h"
#include "mesh/meshFiles.h"
#include "platform/platform.h"

namespace {

// Position files from this length on give a count past the signed 32-bit
// range: 25769803770 / 12 = 2147483647.5, and the tie rounds to the even 2^31.
constexpr uint64_t kFirstTooLongLength = 25769803770ull;

enum class Entry { missing, file, directory };

struct StagedFile {
    Entry entry = Entry::missing;
    std::string bytes;
    uint64_t length = 0;  // with the sparse tail, if any
};

std::string& stagingFolder()
{
    static std::string folder = [] {
        const char* shm = "/dev/shm";
        std::string pattern = std::string(access(shm, W_OK) == 0 ? shm : "/tmp") + "/loadMeshFuzz.XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern;
    }();
    return folder;
}

void removeEntry(const std::string& path)
{
    if (unlink(path.c_str()) != 0)
        rmdir(path.c_str());
}

void removeStagingFolder()
{
    for (const char* name : {kVerticesFile, kNormalsFile, kColorsFile})
        removeEntry(stagingFolder() + "/" + name);
    rmdir(stagingFolder().c_str());
}

// False when the file system refuses the length; such an input is skipped.
bool stage(const std::string& path, const StagedFile& file)
{
    removeEntry(path);
    if (file.entry == Entry::missing)
        return true;
    if (file.entry == Entry::directory)
        return mkdir(path.c_str(), 0700) == 0;
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (descriptor < 0)
        std::abort();
    bool staged = write(descriptor, file.bytes.data(), file.bytes.size()) ==
                  static_cast<ssize_t>(file.bytes.size());
    if (staged && file.length > file.bytes.size())
        staged = ftruncate(descriptor, static_cast<off_t>(file.length)) == 0;
    close(descriptor);
    return staged;
}

// Nearest whole record, ties to even, in integers: an oracle apart from the
// loader's floating-point rule.
uint64_t expectedCount(uint64_t length)
{
    const uint64_t whole = length / 12, rest = length % 12;
    return whole + ((rest > 6 || (rest == 6 && whole % 2 == 1)) ? 1 : 0);
}

// The array must hold the file's first bytes, then zeros.
void checkArray(const void* array, size_t arrayBytes, const StagedFile& file)
{
    const auto* bytes = static_cast<const unsigned char*>(array);
    const size_t fromFile = std::min<size_t>(arrayBytes, file.bytes.size());
    if (std::memcmp(bytes, file.bytes.data(), fromFile) != 0)
        std::abort();
    for (size_t i = fromFile; i < arrayBytes; ++i)
        if (bytes[i] != 0)
            std::abort();
}

void checkMessageNames(const std::string& message, const char* name)
{
    if (message.find(name) == std::string::npos) {
        std::fprintf(stderr, "message does not name %s: %s\n", name, message.c_str());
        std::abort();
    }
}

StagedFile consumeFile(FuzzedDataProvider& input, bool positions)
{
    StagedFile file;
    const uint8_t kind = input.ConsumeIntegral<uint8_t>();
    file.entry = kind < 8 ? Entry::missing : kind < 16 ? Entry::directory : Entry::file;
    file.bytes = input.ConsumeRandomLengthString(1 << 16);
    file.length = file.bytes.size();
    const uint8_t tail = input.ConsumeIntegral<uint8_t>();
    // A position file may grow a sparse tail past any vertex count; otherwise
    // a short one that the loader must read as zeros (or ignore).
    if (positions && tail >= 240)
        file.length = kFirstTooLongLength + input.ConsumeIntegralInRange<uint64_t>(0, uint64_t{1} << 40);
    else if (tail >= 200)
        file.length += input.ConsumeIntegralInRange<uint64_t>(0, 1 << 16);
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The folder is made before the clean-up is registered, so that it
    // still exists when the clean-up runs.
    static const bool cleanupRegistered = !stagingFolder().empty() && std::atexit(removeStagingFolder) == 0;
    (void)cleanupRegistered;

    FuzzedDataProvider input(data, size);
    const StagedFile vertices = consumeFile(input, true);
    const StagedFile normals = consumeFile(input, false);
    const StagedFile colors = consumeFile(input, false);
    const std::string folder = stagingFolder();
    if (!stage(folder + "/" + kVerticesFile, vertices) || !stage(folder + "/" + kNormalsFile, normals) ||
        !stage(folder + "/" + kColorsFile, colors))
        return -1;

    const uint64_t count = expectedCount(vertices.length);
    // The first file that must fail, in the order the loader meets them.
    const char* failing = nullptr;
    if (vertices.entry != Entry::file || count < 1 || count > INT32_MAX)
        failing = kVerticesFile;
    else if (normals.entry != Entry::file)
        failing = kNormalsFile;
    else if (colors.entry != Entry::file)
        failing = kColorsFile;

    MeshArrays mesh;
    try {
        loadMesh(folder, mesh);
    } catch (const platform::StartupError& error) {
        if (failing == nullptr) {
            std::fprintf(stderr, "unexpected failure: %s\n", error.what());
            std::abort();
        }
        checkMessageNames(error.what(), failing);
        return 0;
    }
    if (failing != nullptr) {
        std::fprintf(stderr, "%s should have failed\n", failing);
        std::abort();
    }
    if (static_cast<uint64_t>(mesh.numVerts) != count || mesh.vertices.size() != count ||
        mesh.normals.size() != count || mesh.colors.size() != count)
        std::abort();
    checkArray(mesh.vertices.data(), mesh.vertices.bytes(), vertices);
    checkArray(mesh.normals.data(), mesh.normals.bytes(), normals);
    checkArray(mesh.colors.data(), mesh.colors.bytes(), colors);
    return 0;
}
