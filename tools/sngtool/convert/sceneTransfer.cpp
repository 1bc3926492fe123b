// The one list of ImportedScene's fields both ends walk: a field added to the
// soup is one line here.
#include "tools/sngtool/convert/sceneTransfer.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "platform/zeroedMemory.h"
#include "tools/sngtool/convert/sizeForFilling.h"
#include "tools/sngtool/shared/toolError.h"

namespace {

// Warnings are a few short lines; more is no honest importer's output.
constexpr uint64_t kMostWarnings = 10000;
constexpr uint64_t kLongestWarning = 64 << 10;
// Arrays cross in pieces of this size.
constexpr size_t kPieceBytes = size_t(8) << 20;

// The corners' vertex numbers are not among them: only our PLY reader knows
// them, and its records cross instead (the PlyMesh list below).
template <class Visit>
void eachField(ImportedScene& scene, Visit&& visit)
{
    visit(scene.mesh.positions);
    visit(scene.mesh.normals);
    visit(scene.mesh.colors);
    visit(scene.uniformColor);
    visit(scene.droppedPrimitives);
    visit(scene.droppedNonFinite);
    visit(scene.warnings);
}

template <class Visit>
void eachField(PlyMesh& mesh, Visit&& visit)
{
    visit(mesh.positions);
    visit(mesh.normals);
    visit(mesh.colors);
    visit(mesh.corners);
    visit(mesh.droppedNonFinite);
    visit(mesh.uniformColor);
}

struct Sender {
    platform::ParentLink& parent;

    template <class T>
    void operator()(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        parent.send(&value, sizeof(value));
    }
    template <class T>
    void operator()(const std::vector<T>& values)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        (*this)(uint64_t(values.size()));
        // The pages of each piece sent go back to the system at once, so the
        // parent's pages for the next piece can be those.
        const char* bytes = reinterpret_cast<const char*>(values.data());
        const size_t total = values.size() * sizeof(T);
        for (size_t sent = 0; sent < total; sent += kPieceBytes) {
            const size_t piece = std::min(kPieceBytes, total - sent);
            parent.send(bytes + sent, piece);
            platform::giveBackPages(const_cast<char*>(bytes) + sent, piece);
        }
    }
    void operator()(const std::vector<std::string>& lines)
    {
        (*this)(uint64_t(lines.size()));
        for (const std::string& line : lines) {
            (*this)(uint64_t(line.size()));
            parent.send(line.data(), line.size());
        }
    }
};

struct Receiver {
    platform::ChildLink& child;
    const std::string& path;

    [[noreturn]] void damaged() const
    {
        throw ToolError("cannot convert " + path + ": the importer handed back a damaged mesh");
    }

    template <class T>
    void operator()(T& value)
    {
        child.receive(&value, sizeof(value));
    }
    template <class T>
    void operator()(std::vector<T>& values)
    {
        uint64_t count = 0;
        (*this)(count);
        if (count > values.max_size())
            damaged();
        if (values.size() == count) {
            child.receive(values.data(), values.size() * sizeof(T));
            return;
        }
        std::vector<T>().swap(values);
        values.reserve(size_t(count));
        platform::preferHugePages(values.data(), values.capacity() * sizeof(T));
        // Piece by piece, so that this process's fresh pages are the ones
        // the child just gave back.
        const size_t piece = std::max<size_t>(1, kPieceBytes / sizeof(T));
        while (values.size() < count) {
            const size_t filled = values.size();
            values.resize(std::min<size_t>(count, filled + piece));
            child.receive(values.data() + filled, (values.size() - filled) * sizeof(T));
        }
    }
    void operator()(std::vector<std::string>& lines)
    {
        uint64_t count = 0;
        (*this)(count);
        if (count > kMostWarnings)
            damaged();
        lines.resize(size_t(count));
        for (std::string& line : lines) {
            uint64_t length = 0;
            (*this)(length);
            if (length > kLongestWarning)
                damaged();
            line.resize(size_t(length));
            child.receive(line.data(), line.size());
        }
    }
};

}  // namespace

void sendScene(platform::ParentLink& parent, ImportedScene& scene)
{
    eachField(scene, Sender{parent});
}

ImportedScene readyScene(const SoupShape& shape, uint64_t most)
{
    ImportedScene scene;
    if (shape.corners == 0 || shape.corners > most)
        return scene;
    sizeForFilling(scene.mesh.positions, size_t(shape.corners));
    if (shape.normals != 0)
        sizeForFilling(scene.mesh.normals, size_t(shape.corners));
    if (shape.colors != 0)
        sizeForFilling(scene.mesh.colors, size_t(shape.corners));
    return scene;
}

PlyMesh readyPlyMesh(const SoupShape& shape, uint64_t most)
{
    PlyMesh mesh;
    if (shape.corners == 0 || shape.corners > most || shape.vertices == 0 || shape.vertices > most)
        return mesh;
    sizeForFilling(mesh.positions, size_t(shape.vertices));
    if (shape.normals != 0)
        sizeForFilling(mesh.normals, size_t(shape.vertices));
    if (shape.colors != 0)
        sizeForFilling(mesh.colors, size_t(shape.vertices));
    sizeForFilling(mesh.corners, size_t(shape.corners));
    return mesh;
}

ImportedScene receiveScene(platform::ChildLink& child, const std::string& path, ImportedScene ready)
{
    ImportedScene scene = std::move(ready);
    Receiver receiver{child, path};
    eachField(scene, receiver);
    const MeshData& mesh = scene.mesh;
    // Any float values are safe downstream; only the shape needs checking.
    // Normals and colours the file has nothing for stay empty.
    const auto fits = [&](size_t size) { return size == 0 || size == mesh.positions.size(); };
    if (mesh.positions.empty() || mesh.positions.size() % 3 != 0 || !fits(mesh.normals.size()) ||
        !fits(mesh.colors.size()))
        receiver.damaged();
    return scene;
}

void sendPlyMesh(platform::ParentLink& parent, PlyMesh& mesh)
{
    eachField(mesh, Sender{parent});
}

PlyMesh receivePlyMesh(platform::ChildLink& child, const std::string& path, PlyMesh ready)
{
    PlyMesh mesh = std::move(ready);
    Receiver receiver{child, path};
    eachField(mesh, receiver);
    const auto fits = [&](size_t size) { return size == 0 || size == mesh.positions.size(); };
    if (mesh.positions.empty() || mesh.corners.empty() || mesh.corners.size() % 3 != 0 || !fits(mesh.normals.size()) ||
        !fits(mesh.colors.size()) ||
        *std::max_element(mesh.corners.begin(), mesh.corners.end()) >= mesh.positions.size())
        receiver.damaged();
    return mesh;
}
