// A private temporary folder for mesh-file fixtures, removed with its
// contents when the test ends, with ways to write and compare its files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/tempFolder.h"

class MeshFolder : public TempFolder {
public:
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    // A file of `length` bytes that takes no disk space (all zero).
    void writeSparse(const std::string& name, uint64_t length) const;
    // Every entry's name, size and content (the size alone for large
    // files), to show that nothing was created, removed or changed.
    struct Entry {
        std::string name;
        uint64_t size;
        std::vector<uint8_t> content;
        bool operator==(const Entry& other) const
        {
            return name == other.name && size == other.size && content == other.content;
        }
        bool operator<(const Entry& other) const { return name < other.name; }
    };
    std::vector<Entry> snapshot() const;
};

// `count` distinct non-zero bytes, different for each `seed`, so a byte read
// from the wrong offset or the wrong file shows.
std::vector<uint8_t> patternBytes(size_t count, uint8_t seed);

// The three files of a mesh of `vertices` vertices, each full of its own pattern.
void writeMeshFiles(const MeshFolder& folder, size_t vertices);
