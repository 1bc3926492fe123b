// Writing and comparing mesh-file fixtures for the mesh tests.
#include "tests/mesh/meshFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

void MeshFolder::write(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write fixture " + file(name));
}

void MeshFolder::writeSparse(const std::string& name, uint64_t length) const
{
    const int descriptor = ::open(file(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Growing the empty file with ftruncate leaves a hole that reads as zeros, so a huge length
    // needs no data written.
    if (descriptor < 0 || ::ftruncate(descriptor, static_cast<off_t>(length)) != 0)
        throw std::runtime_error("cannot make sparse fixture " + file(name));
    ::close(descriptor);
}

std::vector<MeshFolder::Entry> MeshFolder::snapshot() const
{
    constexpr uint64_t kLargestCompared = 64 << 20;
    std::vector<Entry> entries;
    for (const auto& entry : fs::directory_iterator(path())) {
        Entry item{entry.path().filename().string(), 0, {}};
        // Directories and FIFOs keep size 0 and empty content; opening a FIFO here would block
        // until a writer came.
        if (entry.is_regular_file()) {
            item.size = entry.file_size();
            if (item.size <= kLargestCompared) {
                std::ifstream in(entry.path(), std::ios::binary);
                item.content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        }
        entries.push_back(std::move(item));
    }
    // Directory iteration has no fixed order, so without sorting two snapshots of an unchanged
    // folder could compare unequal.
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::vector<uint8_t> patternBytes(size_t count, uint8_t seed)
{
    std::vector<uint8_t> bytes(count);
    // The remainder is 0 to 250, so bytes run from 1 to 251 and are never zero. With seed 1 they
    // start 102, 139, 176. As 251 is prime, the pattern repeats only after 251 bytes.
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(1 + (i * 37 + seed * 101u) % 251);
    return bytes;
}

void writeMeshFiles(const MeshFolder& folder, size_t vertices)
{
    // Three vertices give files of 36, 36 and 48 bytes.
    folder.write("Vertices.sng", patternBytes(vertices * 12, 1));
    folder.write("Normals.sng", patternBytes(vertices * 12, 2));
    folder.write("Colors.sng", patternBytes(vertices * 16, 3));
}
