// Scratch mesh folders for the fuzz targets.
#include "tests/fuzz/stagedMesh.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mesh/meshFiles.h"

namespace {

// Turns fuzz input into three entries of one scratch folder per process, and provides the checks
// for what was loaded from them. consumeMesh only decides what each entry is; stageMesh then
// replaces whatever the previous input left under the same names. The folder is made on first use
// and removed at exit.
std::string& scratchFolder()
{
    static std::string folder = [] {
        const char* shm = "/dev/shm";
        std::string pattern = std::string(access(shm, W_OK) == 0 ? shm : "/tmp") + "/sngviewFuzz.XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern;
    }();
    return folder;
}

// unlink refuses a directory, so rmdir takes over; a path that does not exist fails both, which is
// ignored.
void removeEntry(const std::string& path)
{
    if (unlink(path.c_str()) != 0)
        rmdir(path.c_str());
}

void removeScratchFolder()
{
    for (const char* name : {kVerticesFile, kNormalsFile, kColorsFile})
        removeEntry(scratchFolder() + "/" + name);
    rmdir(scratchFolder().c_str());
}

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
    // Growing the file with ftruncate writes no data: the added range reads as zeros, which is
    // what checkArray expects past file.bytes.
    if (staged && file.length > file.bytes.size())
        staged = ftruncate(descriptor, static_cast<off_t>(file.length)) == 0;
    close(descriptor);
    return staged;
}

StagedFile consumeFile(FuzzedDataProvider& input, bool positions)
{
    StagedFile file;
    const uint8_t kind = input.ConsumeIntegral<uint8_t>();
    // 8 of the 256 values give a missing entry and 8 a directory, so most inputs reach the reading
    // of files.
    file.entry = kind < 8 ? Entry::missing : kind < 16 ? Entry::directory : Entry::file;
    file.bytes = input.ConsumeRandomLengthString(1 << 16);
    file.length = file.bytes.size();
    const uint8_t tail = input.ConsumeIntegral<uint8_t>();
    // Only positions get the huge length; for the other files 240 and up falls through to the tail
    // of at most 64 KiB.
    if (positions && tail >= 240)
        file.length = kFirstTooLongLength + input.ConsumeIntegralInRange<uint64_t>(0, uint64_t{1} << 40);
    else if (tail >= 200)
        file.length += input.ConsumeIntegralInRange<uint64_t>(0, 1 << 16);
    return file;
}

}  // namespace

StagedMesh consumeMesh(FuzzedDataProvider& input)
{
    StagedMesh mesh;
    mesh.vertices = consumeFile(input, true);
    mesh.normals = consumeFile(input, false);
    mesh.colors = consumeFile(input, false);
    return mesh;
}

bool stageMesh(const StagedMesh& mesh, std::string& folder)
{
    // The folder is made before the clean-up is registered, so that it
    // still exists when the clean-up runs.
    static const bool cleanupRegistered = !scratchFolder().empty() && std::atexit(removeScratchFolder) == 0;
    (void)cleanupRegistered;
    folder = scratchFolder();
    return stage(folder + "/" + kVerticesFile, mesh.vertices) &&
           stage(folder + "/" + kNormalsFile, mesh.normals) && stage(folder + "/" + kColorsFile, mesh.colors);
}

// A remainder of 6 is the tie: 18 bytes are 1.5 records and give 2, 30 bytes are 2.5 and also give
// 2.
uint64_t expectedCount(uint64_t length)
{
    const uint64_t whole = length / 12, rest = length % 12;
    return whole + ((rest > 6 || (rest == 6 && whole % 2 == 1)) ? 1 : 0);
}

void checkArray(const void* array, size_t arrayBytes, const StagedFile& file)
{
    const auto* bytes = static_cast<const unsigned char*>(array);
    // Either side may be the shorter: 19 position bytes give 2 records, so 19 of the array's 24
    // bytes are compared and the last 5 must be zero.
    const size_t fromFile = std::min<size_t>(arrayBytes, file.bytes.size());
    if (std::memcmp(bytes, file.bytes.data(), fromFile) != 0)
        std::abort();
    for (size_t i = fromFile; i < arrayBytes; ++i)
        if (bytes[i] != 0)
            std::abort();
}
