// All-or-nothing writing of the three mesh files.
#include "tools/sngtool/writeMesh.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "mesh/meshFiles.h"
#include "tools/sngtool/toolError.h"

// The arrays go to disk as they lie in memory, so the host's byte order becomes the file's.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the mesh files are little-endian");

namespace {

namespace fs = std::filesystem;

std::string describeErrno()
{
    return std::strerror(errno);
}

// Leaves a complete file or throws, after trying to remove the partial one; an existing file at
// `path` is truncated.
void writeFile(const fs::path& path, const void* data, size_t bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw ToolError("cannot write " + path.string() + ": " + describeErrno());
    // An empty mesh skips fwrite, as an empty vector's data() may be null, and still yields an
    // empty file.
    const bool written = bytes == 0 || std::fwrite(data, 1, bytes, file) == bytes;
    // Saved now because fclose can overwrite errno.
    const int writeErrno = errno;
    // Closing flushes the buffer, so a full disk may show only here.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        // A failed write is the first cause and wins over whatever fclose reported.
        errno = written ? errno : writeErrno;
        // Taken before std::remove, which may change errno.
        const std::string reason = describeErrno();
        std::remove(path.c_str());
        throw ToolError("cannot write " + path.string() + ": " + reason);
    }
}

}  // namespace

void writeMesh(const std::string& folder, const MeshData& mesh)
{
    if (mesh.normals.size() != mesh.positions.size() || mesh.colors.size() != mesh.positions.size())
        throw ToolError("internal error: the three mesh arrays differ in length");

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
    // The process id keeps two processes writing to one folder apart; the rename loop rebuilds the
    // same names from it.
    const std::string suffix = ".tmp" + std::to_string(::getpid());

    std::vector<fs::path> written;
    try {
        for (const Output& output : outputs) {
            const fs::path temporary = dir / (std::string(output.name) + suffix);
            writeFile(temporary, output.data, output.bytes);
            // Recorded only after success, since writeFile cleans up its own failure: if the third
            // file fails, the first two are removed below.
            written.push_back(temporary);
        }
    } catch (...) {
        for (const fs::path& temporary : written)
            std::remove(temporary.c_str());
        throw;
    }
    // Starts once all three temporaries are written, so a failed write leaves the old files
    // untouched. The temporaries share the target folder because rename does not work across file
    // systems.
    for (const Output& output : outputs) {
        const fs::path temporary = dir / (std::string(output.name) + suffix);
        if (std::rename(temporary.c_str(), (dir / output.name).c_str()) != 0)
            throw ToolError("cannot rename " + temporary.string() + " into place: " + describeErrno());
    }
}
