// All-or-nothing writing of the three mesh files.
#include "tools/sngtool/shared/writeMesh.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>

#include "mesh/meshFiles.h"
#include "tools/sngtool/shared/toolError.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the mesh files are little-endian");

namespace {

namespace fs = std::filesystem;

std::string describeErrno()
{
    return std::strerror(errno);
}

void writeFile(const fs::path& path, const void* data, size_t bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw ToolError("cannot write " + path.string() + ": " + describeErrno());
    const bool written = bytes == 0 || std::fwrite(data, 1, bytes, file) == bytes;
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        errno = written ? errno : writeErrno;
        const std::string reason = describeErrno();
        std::remove(path.c_str());
        throw ToolError("cannot write " + path.string() + ": " + reason);
    }
}

// A file renames over a file or a link, never over a directory.
void checkReplaceable(const fs::path& target)
{
    std::error_code error;
    if (fs::is_directory(fs::symlink_status(target, error)))
        throw ToolError("cannot replace " + target.string() + ": is a directory");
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

    const fs::path dir(folder);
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
        for (const fs::path& temporary : written)
            std::remove(temporary.c_str());
        throw;
    }
    // A rename can still fail part-way, leaving a mix of old and new files;
    // what makes one fail (a directory in a file's place) is refused before
    // the first.
    try {
        for (const Output& output : outputs)
            checkReplaceable(dir / output.name);
    } catch (...) {
        for (const fs::path& temporary : written)
            std::remove(temporary.c_str());
        throw;
    }
    for (size_t i = 0; i < written.size(); ++i) {
        if (std::rename(written[i].c_str(), (dir / outputs[i].name).c_str()) != 0) {
            const std::string reason = describeErrno();
            for (size_t rest = i; rest < written.size(); ++rest)
                std::remove(written[rest].c_str());
            throw ToolError("cannot rename " + written[i].string() + " into place: " + reason);
        }
    }
}
