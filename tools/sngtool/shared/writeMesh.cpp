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

std::array<MeshBytes, 3> meshBytes(const MeshData& mesh)
{
    return {{
        {reinterpret_cast<const char*>(mesh.positions.data()), mesh.positions.size() * sizeof(Vector3)},
        {reinterpret_cast<const char*>(mesh.normals.data()), mesh.normals.size() * sizeof(Vector3)},
        {reinterpret_cast<const char*>(mesh.colors.data()), mesh.colors.size() * sizeof(Color4)},
    }};
}

namespace {

namespace fs = std::filesystem;

// A file renames over a file or a link, never over a directory.
void checkReplaceable(const fs::path& target)
{
    std::error_code error;
    if (fs::is_directory(fs::symlink_status(target, error)))
        throw ToolError("cannot replace " + utf8Text(target) + ": is a directory");
}

}  // namespace

struct MeshWriter::Part {
    std::string temporary;
    std::unique_ptr<platform::OutputFile> file;  // null once closed
    uint64_t left;                               // bytes still to come
};

MeshWriter::MeshWriter(const std::string& folder, uint64_t vertices) : folder_(folder), vertices_(vertices)
{
    // The viewer counts vertices in a signed 32-bit number and refuses more.
    if (vertices > uint64_t(std::numeric_limits<int32_t>::max()))
        throw ToolError(std::to_string(vertices) + " vertices are more than the viewer can load (" +
                        std::to_string(std::numeric_limits<int32_t>::max()) + ")");
    // A name no other writer into the same folder picks at the same time.
    const std::string suffix = ".tmp" + std::to_string(std::random_device{}());
    try {
        for (const MeshFile& file : kMeshFiles) {
            auto part = std::make_unique<Part>();
            part->temporary = utf8Text(utf8Path(folder) / (std::string(file.name) + suffix));
            part->left = vertices * file.vertexBytes;
            part->file = std::make_unique<platform::OutputFile>(part->temporary);
            parts_.push_back(std::move(part));
        }
        // The files are written side by side: each has its room first, in
        // order, so a full disk or a size limit names the same file every
        // time, and shows before the mesh crosses from the child.
        for (const std::unique_ptr<Part>& part : parts_)
            part->file->reserve(part->left);
    } catch (const std::runtime_error& failure) {
        removeTemporaries();
        throw ToolError(failure.what());
    }
}

MeshWriter::~MeshWriter()
{
    removeTemporaries();
}

void MeshWriter::removeTemporaries()
{
    for (const std::unique_ptr<Part>& part : parts_) {
        part->file.reset();  // a file still open cannot be removed everywhere
        platform::removeFile(part->temporary);
    }
    parts_.clear();
}

void MeshWriter::write(size_t file, const void* data, size_t bytes)
{
    Part& part = *parts_.at(file);
    if (bytes > part.left || part.file == nullptr)
        throw ToolError("internal error: more bytes than the mesh holds for " + part.temporary);
    try {
        part.file->write(data, bytes);
    } catch (const std::runtime_error& failure) {
        throw ToolError(failure.what());
    }
    part.left -= bytes;
}

void MeshWriter::commit()
{
    const fs::path dir = utf8Path(folder_);
    try {
        for (const std::unique_ptr<Part>& part : parts_) {
            if (part->left != 0)
                throw ToolError("internal error: " + part->temporary + " is not complete");
            part->file->close();
        }
    } catch (const std::runtime_error& failure) {
        throw ToolError(failure.what());
    }
    // A rename can still fail part-way, leaving a mix of old and new files;
    // what makes one fail (a directory in a file's place) is refused before
    // the first.
    for (const MeshFile& file : kMeshFiles)
        checkReplaceable(dir / file.name);
    for (size_t i = 0; i < parts_.size(); ++i) {
        try {
            platform::replaceFile(parts_[i]->temporary, utf8Text(dir / kMeshFiles[i].name));
        } catch (const std::runtime_error& failure) {
            parts_.erase(parts_.begin(), parts_.begin() + long(i));  // in place: not to be removed
            throw ToolError(failure.what());
        }
    }
    parts_.clear();
}

void writeMesh(const std::string& folder, const MeshData& mesh)
{
    if (mesh.normals.size() != mesh.positions.size() || mesh.colors.size() != mesh.positions.size())
        throw ToolError("internal error: the three mesh arrays differ in length");
    MeshWriter writer(folder, mesh.positions.size());
    const std::array<MeshBytes, 3> arrays = meshBytes(mesh);
    for (size_t file = 0; file < arrays.size(); ++file)
        writer.write(file, arrays[file].data, arrays[file].bytes);
    writer.commit();
}
