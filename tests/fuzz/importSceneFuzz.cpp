// libFuzzer target for the whole path of `sngtool convert`: model bytes in a
// file of one of the formats (the first byte picks the extension), converted
// by the confined child, handed back and written by the parent. Whatever the
// child does on the file, the parent must come back with three files of one
// vertex count or sngtool's own error naming the file; a crash or hang in
// the child must arrive as that error too. Each input is bounded by the
// child's limits.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "mesh/meshFiles.h"
#include "tools/sngtool/convert/convertParent.h"
#include "tools/sngtool/shared/toolError.h"

namespace {

const char* const kExtensions[] = {".ply", ".obj", ".stl", ".off", ".gltf", ".glb", ".3ds", ".dae", ".fbx", ".x"};

const std::string& scratchFolder()
{
    static const std::string folder = [] {
        std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/importFuzz-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern;
    }();
    return folder;
}

bool writeModel(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return -1;
    const size_t formats = sizeof(kExtensions) / sizeof(kExtensions[0]);
    const std::string path = scratchFolder() + "/model" + kExtensions[data[0] % formats];
    if (!writeModel(path, data + 1, size - 1))
        return -1;

    ProgressBar progress("fuzz", false);
    const std::string output = scratchFolder() + "/out";
    std::filesystem::create_directories(output);
    try {
        ConvertOptions options;
        options.threads = 2;
        const ConversionSummary summary = convertModel(path, options, [&] { return output; }, progress);
        namespace fs = std::filesystem;
        if (summary.vertices == 0 || summary.vertices % 3 != 0 ||
            fs::file_size(output + "/" + kVerticesFile) != summary.vertices * 12 ||
            fs::file_size(output + "/" + kNormalsFile) != summary.vertices * 12 ||
            fs::file_size(output + "/" + kColorsFile) != summary.vertices * 16)
            std::abort();
    } catch (const ToolError& error) {
        const std::string message = error.what();
        if (error.status != 1 || message.find(path) == std::string::npos || message.rfind("cannot ", 0) != 0)
            std::abort();
    }
    unlink(path.c_str());
    return 0;
}
