// All-or-nothing writing of the three mesh files.
#include "tools/sngtool/shared/writeMesh.h"

#include <filesystem>
#include <limits>
#include <random>
#include <stdexcept>

#include "mesh/meshFiles.h"
#include "platform/outputFiles.h"
#include "tools/sngtool/shared/toolError.h"
#include "tools/sngtool/shared/utf8Path.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the mesh files are little-endian");

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const void* data, size_t bytes)
{
    try {
        platform::writeWholeFile(utf8Text(path), data, bytes);
    } catch (const std::runtime_error& failure) {
        throw ToolError(failure.what());
    }
}

void removeAll(const std::vector<fs::path>& files)
{
    for (const fs::path& file : files)
        platform::removeFile(utf8Text(file));
}

// A file renames over a file or a link, never over a directory.
void checkReplaceable(const fs::path& target)
{
    std::error_code error;
    if (fs::is_directory(fs::symlink_status(target, error)))
        throw ToolError("cannot replace " + utf8Text(target) + ": is a directory");
}

}  // namespace

void writeMesh(const std::string& folder, const MeshData& mesh)
{
    if (mesh.normals.size() != mesh.positions.size() || mesh.colors.size() != mesh.positions.size())
        throw ToolError("internal error: the three mesh arrays differ in length");
    // The viewer counts vertices in a signed 32-bit number and refuses more.
    if (mesh.positions.size() > size_t(std::numeric_limits<int32_t>::max()))
        throw ToolError(std::to_string(mesh.positions.size()) + " vertices are more than the viewer can load (" +
                        std::to_string(std::numeric_limits<int32_t>::max()) + ")");

    const fs::path dir = utf8Path(folder);
    struct Output {
        const char* name;
        const void* data;
        size_t bytes;
    };
    const Output outputs[] = {
        {kVerticesFile, mesh.positions.data(), mesh.positions.size() * sizeof(Vector3)},
        {kNormalsFile, mesh.normals.data(), mesh.normals.size() * sizeof(Vector3)},
        {kColorsFile, mesh.colors.data(), mesh.colors.size() * sizeof(Color4)},
    };
    // A name no other writer into the same folder picks at the same time.
    const std::string suffix = ".tmp" + std::to_string(std::random_device{}());

    std::vector<fs::path> written;
    try {
        for (const Output& output : outputs) {
            const fs::path temporary = dir / (std::string(output.name) + suffix);
            writeFile(temporary, output.data, output.bytes);
            written.push_back(temporary);
        }
    } catch (...) {
        removeAll(written);
        throw;
    }
    // A rename can still fail part-way, leaving a mix of old and new files;
    // what makes one fail (a directory in a file's place) is refused before
    // the first.
    try {
        for (const Output& output : outputs)
            checkReplaceable(dir / output.name);
    } catch (...) {
        removeAll(written);
        throw;
    }
    for (size_t i = 0; i < written.size(); ++i) {
        try {
            platform::replaceFile(utf8Text(written[i]), utf8Text(dir / outputs[i].name));
        } catch (const std::runtime_error& failure) {
            removeAll(std::vector<fs::path>(written.begin() + long(i), written.end()));
            throw ToolError(failure.what());
        }
    }
}
