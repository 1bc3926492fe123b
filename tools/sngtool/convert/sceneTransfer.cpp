// The one list of ImportedScene's fields both ends walk: a field added to the
// soup is one line here.
#include "tools/sngtool/convert/sceneTransfer.h"

#include <cstdint>
#include <type_traits>

#include "platform/zeroedMemory.h"
#include "tools/sngtool/shared/toolError.h"

namespace {

// Warnings are a few short lines; more is no honest importer's output.
constexpr uint64_t kMostWarnings = 10000;
constexpr uint64_t kLongestWarning = 64 << 10;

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
        parent.send(values.data(), values.size() * sizeof(T));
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
        values.reserve(size_t(count));
        platform::preferHugePages(values.data(), values.capacity() * sizeof(T));
        values.resize(size_t(count));
        child.receive(values.data(), values.size() * sizeof(T));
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

ImportedScene receiveScene(platform::ChildLink& child, const std::string& path)
{
    ImportedScene scene;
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
