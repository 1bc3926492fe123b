// The assimp side of `convert`: triangulated meshes of every node, with the
// node transforms applied, flattened into three records per triangle.
#include "tools/sngtool/convert/importScene.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include <assimp/DefaultLogger.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <assimp/importerdesc.h>
#include <assimp/LogStream.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "platform/platform.h"
#include "platform/readOnlyFile.h"
#include "platform/zeroedMemory.h"
#include "tools/sngtool/shared/printableText.h"
#include "tools/sngtool/shared/toolError.h"
#include "tools/sngtool/shared/utf8Path.h"

namespace {

class ImportProgress : public Assimp::ProgressHandler {
public:
    explicit ImportProgress(ProgressBar& bar) : bar_(bar) {}
    bool Update(float fraction) override
    {
        if (fraction >= 0)
            bar_.update(0.7 * fraction);  // reading takes most of a conversion
        return true;
    }

private:
    ProgressBar& bar_;
};

// The most a warning from assimp takes on the user's terminal.
constexpr size_t kMostWarningBytes = 120;

// Collects what assimp warns about while reading: a face it had to drop is
// worth telling the user.
class WarningCollector : public Assimp::LogStream {
public:
    explicit WarningCollector(std::vector<std::string>& lines) : lines_(lines) {}
    void write(const char* message) override
    {
        std::string line(message);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // Drop the "Warn,  T0: " severity and thread prefix.
        const size_t prefixEnd = line.find(": ");
        if ((line.rfind("Warn", 0) == 0 || line.rfind("Error", 0) == 0) && prefixEnd != std::string::npos)
            line.erase(0, prefixEnd + 2);
        // Assimp's logger puts a placeholder in place of a message past its
        // length limit, which tells the user nothing.
        if (line.rfind("<fixme: long message discarded>", 0) == 0)
            line = "the importer left out a warning longer than its limit of " +
                   std::to_string(MAX_LOG_MESSAGE_LENGTH) + " characters";
        // What a file makes assimp say can quote any of its bytes; cut in the
        // middle, a warning keeps both what went wrong and the file it names.
        lines_.push_back(printableMiddle(line, kMostWarningBytes));
    }

private:
    std::vector<std::string>& lines_;
};

// Routes assimp's warnings and errors into `lines` for its lifetime.
class AssimpWarnings {
public:
    explicit AssimpWarnings(std::vector<std::string>& lines)
    {
        Assimp::DefaultLogger::create("", Assimp::Logger::NORMAL, 0);
        // The logger owns and deletes the stream.
        Assimp::DefaultLogger::get()->attachStream(new WarningCollector(lines),
                                                   Assimp::Logger::Warn | Assimp::Logger::Err);
    }
    ~AssimpWarnings() { Assimp::DefaultLogger::kill(); }
    AssimpWarnings(const AssimpWarnings&) = delete;
    AssimpWarnings& operator=(const AssimpWarnings&) = delete;
};

}  // namespace

bool hasArea(const Vector3& a, const Vector3& b, const Vector3& c)
{
    const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    const double v[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
    return u[1] * v[2] - u[2] * v[1] != 0 || u[2] * v[0] - u[0] * v[2] != 0 || u[0] * v[1] - u[1] * v[0] != 0;
}

bool showsSomething(const IndexedMesh& mesh)
{
    for (size_t f = 0; f + 2 < mesh.corners.size(); f += 3) {
        const uint32_t* c = &mesh.corners[f];
        if (hasArea(mesh.positions[c[0]], mesh.positions[c[1]], mesh.positions[c[2]]))
            return true;
    }
    return false;
}

void checkReadable(const std::string& path)
{
    // The viewer's reader says what the system said: a stream would only
    // tell that reading failed, not why.
    try {
        platform::ReadOnlyFile file(path);
        char byte;
        if (file.read(&byte, 1) == 0)
            throw ToolError("cannot read " + path + ": the file is empty");
    } catch (const platform::StartupError& error) {
        throw ToolError(error.what());
    }
}

namespace {

std::string extensionOf(const std::string& path)
{
    return utf8Text(utf8Path(path).extension());
}

Color4 toColor(const aiColor4D& colour)
{
    auto channel = [](float value) { return std::isfinite(value) ? std::fmin(std::fmax(value, 0.0f), 1.0f) : 0.7f; };
    return {channel(colour.r), channel(colour.g), channel(colour.b), 1.0f};
}

Color4 materialColor(const aiScene& scene, const aiMesh& mesh)
{
    if (mesh.mMaterialIndex >= scene.mNumMaterials)
        return kNeutralGrey;
    const aiMaterial* material = scene.mMaterials[mesh.mMaterialIndex];
    if (material->GetName() == aiString(AI_DEFAULT_MATERIAL_NAME))
        return kNeutralGrey;
    aiColor4D colour;
    if (material->Get(AI_MATKEY_BASE_COLOR, colour) == AI_SUCCESS ||
        material->Get(AI_MATKEY_COLOR_DIFFUSE, colour) == AI_SUCCESS)
        return toColor(colour);
    return kNeutralGrey;
}

Vector3 transformPoint(const aiMatrix4x4& m, const aiVector3D& p)
{
    const aiVector3D q = m * p;
    return {q.x, q.y, q.z};
}

Vector3 transformNormal(const aiMatrix3x3& normalMatrix, const aiVector3D& n)
{
    const aiVector3D q = normalMatrix * n;
    const float length = q.Length();
    if (!(length > 0) || !std::isfinite(length))
        return {0, 0, 0};  // replaced by the face normal later
    return {q.x / length, q.y / length, q.z / length};
}

bool finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void checkFaces(const aiScene& scene, const std::string& path)
{
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        if (mesh.mNumFaces > 0 && mesh.mFaces == nullptr)
            throw ToolError("cannot convert " + path + ": the file is broken (a mesh lost its faces)");
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices == 0 || face.mIndices == nullptr)
                throw ToolError("cannot convert " + path + ": the file is broken (face " + std::to_string(f) +
                                " has no corners)");
            for (unsigned c = 0; c < face.mNumIndices; ++c) {
                if (face.mIndices[c] >= mesh.mNumVertices)
                    throw ToolError("cannot convert " + path + ": the file is broken (face " + std::to_string(f) +
                                    " refers to vertex " + std::to_string(face.mIndices[c]) + " of " +
                                    std::to_string(mesh.mNumVertices) + ")");
            }
        }
    }
}

struct Placement {
    const aiMesh* mesh;
    aiMatrix4x4 transform;
};

// Every (mesh, world transform) pair of the node tree; an explicit stack, so
// a deep tree cannot overflow the call stack.
std::vector<Placement> placeMeshes(const aiScene& scene)
{
    std::vector<Placement> placements;
    if (scene.mRootNode == nullptr)
        return placements;
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> pending{{scene.mRootNode, scene.mRootNode->mTransformation}};
    while (!pending.empty()) {
        const auto [node, transform] = pending.back();
        pending.pop_back();
        for (unsigned i = 0; i < node->mNumMeshes; ++i) {
            if (node->mMeshes[i] < scene.mNumMeshes)
                placements.push_back({scene.mMeshes[node->mMeshes[i]], transform});
        }
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            pending.push_back({node->mChildren[i], transform * node->mChildren[i]->mTransformation});
    }
    return placements;
}

// STL files hold one normal a facet, which the importer gives each of its
// corners: no vertex normals, so smooth ones are computed as for a file
// without any.
bool hasFacetNormalsOnly(const Assimp::Importer& importer)
{
    const int index = importer.GetPropertyInteger("importerIndex", -1);
    const aiImporterDesc* reader = index < 0 ? nullptr : importer.GetImporterInfo(size_t(index));
    return reader != nullptr && std::strcmp(reader->mFileExtensions, "stl") == 0;
}

void appendMesh(const aiScene& scene, const Placement& placement, bool withNormals, bool withColors,
                ImportedScene& out)
{
    const aiMesh& mesh = *placement.mesh;
    aiMatrix3x3 normalMatrix(placement.transform);
    // A mirroring transform flips every triangle's winding; swapping two
    // corners flips it back, so the outside stays the outside.
    const bool mirrored = normalMatrix.Determinant() < 0;
    normalMatrix.Inverse().Transpose();
    const Color4 flatColor = materialColor(scene, mesh);
    const bool hasColors = mesh.HasVertexColors(0);
    const bool hasNormals = withNormals && mesh.HasNormals();
    IndexedMesh& data = out.mesh;

    const size_t base = data.positions.size();
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        data.positions.push_back(transformPoint(placement.transform, mesh.mVertices[v]));
        if (withNormals)
            data.normals.push_back(hasNormals ? transformNormal(normalMatrix, mesh.mNormals[v]) : Vector3{0, 0, 0});
        if (withColors)
            data.colors.push_back(hasColors ? toColor(mesh.mColors[0][v]) : flatColor);
    }
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices != 3) {
            ++out.droppedPrimitives;
            continue;
        }
        uint32_t corners[3] = {uint32_t(base + face.mIndices[0]), uint32_t(base + face.mIndices[1]),
                               uint32_t(base + face.mIndices[2])};
        if (mirrored)
            std::swap(corners[1], corners[2]);
        if (!finite(data.positions[corners[0]]) || !finite(data.positions[corners[1]]) ||
            !finite(data.positions[corners[2]])) {
            ++data.droppedNonFinite;
            continue;
        }
        data.corners.insert(data.corners.end(), corners, corners + 3);
    }
}

// The import failed: when it was for a file that could not be read, says
// so as the file access said it (handedFiles.cpp).
void rethrowReadError(const Assimp::Importer& importer)
{
    if (importer.GetException() == nullptr)
        return;
    try {
        std::rethrow_exception(importer.GetException());
    } catch (const ToolError&) {
        throw;
    } catch (...) {
    }
}

// Throws ToolError when no triangle has an area: the viewer would draw
// nothing.
void checkSomethingShows(const IndexedMesh& mesh, const std::string& path)
{
    if (showsSomething(mesh))
        return;
    const Vector3& first = mesh.positions[mesh.corners[0]];
    const bool onePlace = std::all_of(mesh.corners.begin(), mesh.corners.end(), [&](uint32_t vertex) {
        const Vector3& p = mesh.positions[vertex];
        return p.x == first.x && p.y == first.y && p.z == first.z;
    });
    throw ToolError("cannot convert " + path + ": nothing to show: " +
                    (onePlace ? "all its points are in one place" : "every triangle has its corners on one line"));
}

}  // namespace

ImportedScene readScene(const std::string& path, ProgressBar& progress, std::unique_ptr<Assimp::IOSystem> files)
{
    ImportedScene out;
    AssimpWarnings warnings(out.warnings);
    Assimp::Importer importer;
    importer.SetIOHandler(files.release());  // the importer owns it
    importer.SetProgressHandler(new ImportProgress(progress));  // the importer owns it
    // Smooth normals are ours: computed in parallel for the side shown.
    const unsigned flags = aiProcess_Triangulate;
    const aiScene* scene = importer.ReadFile(path, 0);
    if (scene == nullptr && std::string(importer.GetErrorString()).find("bad_alloc") != std::string::npos)
        throw std::bad_alloc();
    if (scene == nullptr)
        rethrowReadError(importer);
    if (scene == nullptr) {
        const std::string extension = extensionOf(path);
        if (!importer.IsExtensionSupported(extension.c_str()))
            throw ToolError("cannot convert " + path + ": unsupported format (" +
                            (extension.empty() ? std::string("no file name extension") : extension) +
                            ", and the content is of no format sngtool reads)");
        throw ToolError("cannot convert " + path + ": the file is broken (" + printableText(importer.GetErrorString()) + ")");
    }
    // Checked before the post-processing steps, which trust the faces.
    checkFaces(*scene, path);
    scene = importer.ApplyPostProcessing(flags);
    if (scene == nullptr)
        throw ToolError("cannot convert " + path + ": the file is broken (" + printableText(importer.GetErrorString()) + ")");

    const std::vector<Placement> placements = placeMeshes(*scene);
    size_t vertices = 0, corners = 0;
    bool withNormals = false, withColors = false;
    const bool facetNormals = hasFacetNormalsOnly(importer);
    for (const Placement& placement : placements) {
        vertices += placement.mesh->mNumVertices;
        for (unsigned f = 0; f < placement.mesh->mNumFaces; ++f)
            corners += placement.mesh->mFaces[f].mNumIndices == 3 ? 3 : 0;
        withNormals = withNormals || (placement.mesh->HasNormals() && !facetNormals);
        const Color4 colour = materialColor(*scene, *placement.mesh);
        withColors = withColors || placement.mesh->HasVertexColors(0) ||
                     (&placement != &placements[0] && std::memcmp(&colour, &out.mesh.uniformColor, sizeof(colour)) != 0);
        out.mesh.uniformColor = colour;
    }
    // The vertex numbers of one model must fit the corners' 32 bits.
    if (vertices > UINT32_MAX)
        throw std::bad_alloc();
    out.mesh.positions.reserve(vertices);
    out.mesh.normals.reserve(withNormals ? vertices : 0);
    out.mesh.colors.reserve(withColors ? vertices : 0);
    out.mesh.corners.reserve(corners);
    platform::preferHugePages(out.mesh.positions.data(), out.mesh.positions.capacity() * sizeof(Vector3));
    platform::preferHugePages(out.mesh.normals.data(), out.mesh.normals.capacity() * sizeof(Vector3));
    platform::preferHugePages(out.mesh.colors.data(), out.mesh.colors.capacity() * sizeof(Color4));
    platform::preferHugePages(out.mesh.corners.data(), out.mesh.corners.capacity() * sizeof(uint32_t));
    for (const Placement& placement : placements)
        appendMesh(*scene, placement, withNormals, withColors, out);

    if (out.mesh.corners.empty()) {
        std::string reason = "the scene holds no triangles";
        if (out.droppedPrimitives > 0)
            reason += " (only " + std::to_string(out.droppedPrimitives) + " points or lines)";
        else if (out.mesh.droppedNonFinite > 0)
            reason += " with finite coordinates";
        throw ToolError("cannot convert " + path + ": " + reason);
    }
    checkSomethingShows(out.mesh, path);
    return out;
}

MeshData soupOf(const IndexedMesh& mesh)
{
    MeshData soup;
    for (uint32_t vertex : mesh.corners) {
        soup.positions.push_back(mesh.positions[vertex]);
        if (!mesh.normals.empty())
            soup.normals.push_back(mesh.normals[vertex]);
        if (!mesh.colors.empty())
            soup.colors.push_back(mesh.colors[vertex]);
    }
    return soup;
}
