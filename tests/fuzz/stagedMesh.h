// Mesh folders made from fuzz input: each of the three files missing, a
// directory, or a file of arbitrary bytes, perhaps with a sparse tail that
// makes its length far larger than the input.
#pragma once

#include <cstdint>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

// Position files from this length on give a count past the signed 32-bit
// range: 25769803770 / 12 = 2147483647.5, and the tie rounds to the even 2^31.
inline constexpr uint64_t kFirstTooLongLength = 25769803770ull;

enum class Entry { missing, file, directory };

struct StagedFile {
    Entry entry = Entry::missing;
    std::string bytes;    // the start of the file
    uint64_t length = 0;  // with the sparse tail, if any
};

struct StagedMesh {
    StagedFile vertices, normals, colors;
};

// Takes the three entries from the input. Only the position file may grow a
// tail past any vertex count; the others get short tails, read as zeros.
StagedMesh consumeMesh(FuzzedDataProvider& input);

// Writes the entries into this process's scratch folder (on /dev/shm when it
// can) and returns the folder; false when the file system refuses a length.
bool stageMesh(const StagedMesh& mesh, std::string& folder);

// Nearest whole 12-byte record, ties to even, in integers: an oracle apart
// from the loader's floating-point rule.
uint64_t expectedCount(uint64_t length);

// The array must hold the file's first bytes, then zeros.
void checkArray(const void* array, size_t arrayBytes, const StagedFile& file);
