// Binary files a piece at a time, pieces read and decoded side by side,
// ascii ones token by token as assimp's STL reader goes. Corners at
// bit-identical positions become one record: a binary file's once all are
// read, welded from all cores; an ascii file's as they come, through a hash
// table that grows with them.
#include "tools/sngtool/convert/readStl.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "platform/process.h"
#include "tools/sngtool/convert/assimpFloat.h"
#include "tools/sngtool/convert/importScene.h"
#include "tools/sngtool/convert/modelBytes.h"
#include "tools/sngtool/convert/parallelFor.h"
#include "tools/sngtool/convert/sizeForFilling.h"
#include "tools/sngtool/convert/weldPositions.h"

namespace {

constexpr size_t kHeaderBytes = 80, kFacetBytes = 50;
constexpr size_t kBinaryStart = kHeaderBytes + 4;
// The importer refuses smaller files.
constexpr size_t kLeastFileBytes = 8;
// A binary file is read this many facets at a time, by each thread.
constexpr size_t kFacetsAPiece = 1 << 14;
// The importer refuses longer solid names.
constexpr size_t kLongestName = 1024;
constexpr uint32_t kEmpty = UINT32_MAX;

// Whether the importer takes the file for binary: its size is what the
// count in its header says, counted in 32 bits as the importer counts.
bool isBinary(const char* bytes, uint64_t size)
{
    if (size < kBinaryStart)
        return false;
    uint32_t count;
    std::memcpy(&count, bytes + kHeaderBytes, 4);
    return uint32_t(count * kFacetBytes + kBinaryStart) == size;
}

// Text encoding marks the importer acts on before it reads: it drops a
// UTF-8 mark and swaps the bytes of a file that starts with a UTF-16 or
// UTF-32 one, binary files too.
bool hasEncodingMark(const unsigned char* b)
{
    return (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) || (b[0] == 0xFE && b[1] == 0xFF) ||
           (b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF);
}

// A corner's position as the identity node transform leaves it: no
// negative zeros.
Vector3 withoutNegativeZeros(const Vector3& p)
{
    return {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
}

// The buffers of the pieces being read at once, one for each thread
// reading: made as threads first need them, each then kept for the next.
class PieceBuffers {
public:
    std::vector<char> take()
    {
        const std::lock_guard<std::mutex> hold(lock_);
        if (free_.empty())
            return std::vector<char>(kFacetsAPiece * kFacetBytes);
        std::vector<char> buffer = std::move(free_.back());
        free_.pop_back();
        return buffer;
    }

    void give(std::vector<char> buffer)
    {
        const std::lock_guard<std::mutex> hold(lock_);
        free_.push_back(std::move(buffer));
    }

private:
    std::mutex lock_;
    std::vector<std::vector<char>> free_;
};

// Corners at bit-identical positions made one record.
class Welder {
public:
    explicit Welder(size_t corners) : slots_(std::max<size_t>(64, roundUp(corners / 3)), kEmpty) {}

    uint32_t add(const Vector3& position)
    {
        const Vector3 p = withoutNegativeZeros(position);
        if (positions.size() * 2 >= slots_.size())
            grow();
        size_t i = slotOf(p);
        for (; slots_[i] != kEmpty; i = (i + 1) & (slots_.size() - 1)) {
            if (std::memcmp(&positions[slots_[i]], &p, sizeof(p)) == 0)
                return slots_[i];
        }
        slots_[i] = uint32_t(positions.size());
        positions.push_back(p);
        return slots_[i];
    }

    std::vector<Vector3> positions;

private:
    static size_t roundUp(size_t n)
    {
        size_t size = 1;
        while (size < n)
            size *= 2;
        return size;
    }

    size_t slotOf(const Vector3& p) const
    {
        uint32_t bits[3];
        std::memcpy(bits, &p, sizeof(bits));
        uint64_t h = bits[0] * 0x9E3779B97F4A7C15ull;
        h ^= (h >> 29) + bits[1] * 0xBF58476D1CE4E5B9ull;
        h ^= (h >> 31) + bits[2] * 0x94D049BB133111EBull;
        return size_t(h ^ (h >> 32)) & (slots_.size() - 1);
    }

    void grow()
    {
        std::vector<uint32_t>(slots_.size() * 2, kEmpty).swap(slots_);
        for (uint32_t record = 0; record < positions.size(); ++record) {
            size_t i = slotOf(positions[record]);
            while (slots_[i] != kEmpty)
                i = (i + 1) & (slots_.size() - 1);
            slots_[i] = record;
        }
    }

    std::vector<uint32_t> slots_;
};

// Facets of a binary file, their corners' positions into `soup`; false on
// one with a colour, which the importer gives the whole mesh as vertex
// colours.
bool addBinaryFacets(const char* facets, size_t count, Vector3* soup)
{
    for (size_t f = 0; f < count; ++f) {
        const char* facet = facets + f * kFacetBytes;
        uint16_t attribute;
        std::memcpy(&attribute, facet + 48, 2);
        if (attribute & 0x8000)
            return false;
        for (int k = 0; k < 3; ++k) {
            Vector3 p;
            std::memcpy(&p, facet + 12 + 12 * k, sizeof(p));
            soup[f * 3 + k] = withoutNegativeZeros(p);
        }
    }
    return true;
}

// A header naming a colour for the whole file, which the importer takes as
// the material's.
bool namesColour(const char* header)
{
    static const char kColour[] = "COLOR=";
    return std::search(header, header + kHeaderBytes, kColour, kColour + 6) != header + kHeaderBytes;
}

bool finish(std::vector<Vector3> positions, std::vector<uint32_t> corners, IndexedMesh& out)
{
    IndexedMesh mesh;
    mesh.uniformColor = kNeutralGrey;  // the importer's default material
    mesh.distinctPositions = true;      // welded by position, ascii or binary
    mesh.positions = std::move(positions);
    mesh.corners = std::move(corners);
    dropNonFinite(mesh);
    if (!showsSomething(mesh))
        return false;
    out = std::move(mesh);
    return true;
}

// A binary file's corners' positions in file order made records, freed as
// soon as they are.
bool finishBinary(std::vector<Vector3>& soup, IndexedMesh& out)
{
    if (soup.size() >= UINT32_MAX)
        return false;  // corners are numbered in 32 bits
    std::vector<Vector3> positions;
    std::vector<uint32_t> corners = weldCorners(soup, positions);
    std::vector<Vector3>().swap(soup);
    return finish(std::move(positions), std::move(corners), out);
}

// --- ascii files, over the file's bytes and the zero after them, as the
// importer has them ---------------------------------------------------------

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n' || c == '\0' || c == '\f'; }
bool isSpaceOrLineEnd(char c) { return isBlank(c) || isLineEnd(c); }

// Whether `word` stands at `p`; stops at the first difference, so never
// reads past the zero that ends the bytes.
bool at(const char* p, const char* word)
{
    for (; *word != '\0'; ++p, ++word) {
        if (*p != *word)
            return false;
    }
    return true;
}

const char* skipBlanks(const char* p)
{
    while (isBlank(*p))
        ++p;
    return p;
}

const char* skipBlanksAndLineEnds(const char* p)
{
    while (isBlank(*p) || *p == '\r' || *p == '\n')
        ++p;
    return p;
}

// Whether the importer takes what is left from `p` for an ascii solid.
bool startsSolid(const char* p, const char* end)
{
    if (isBinary(p, uint64_t(end - p)))
        return false;
    p = skipBlanks(p);
    return !isLineEnd(*p) && p + 5 < end && at(p, "solid");
}

// Three numbers after blanks; the last may end the line.
const char* readPoint(const char* p, const char* end, float* values)
{
    for (int k = 0; k < 3; ++k) {
        p = parseAssimpFloat(skipBlanks(p), end, values[k]);
        if (p == nullptr || !(isBlank(*p) || (k == 2 && isSpaceOrLineEnd(*p))))
            return nullptr;
    }
    return p;
}

// One solid from its "solid" on; nullptr where the importer would warn or
// fail. Its corners are added after `corners`.
const char* readSolid(const char* p, const char* end, Welder& welder, std::vector<uint32_t>& corners)
{
    p = skipBlanks(skipBlanks(p) + 5);
    const char* name = p;
    while (!isSpaceOrLineEnd(*p))
        ++p;
    if (size_t(p - name) >= kLongestName)
        return nullptr;
    int cornersOfFacet = 3;
    size_t facets = 0, points = 0;
    for (;;) {
        p = skipBlanksAndLineEnds(p);
        if (*p == '\0')
            return nullptr;  // no "endsolid"
        if (at(p, "facet") && isSpaceOrLineEnd(p[5]) && p[5] != '\0') {
            if (cornersOfFacet != 3)
                return nullptr;
            cornersOfFacet = 0;
            p = skipBlanks(p + 6);
            if (!at(p, "normal") || p[6] == '\0')
                return nullptr;
            float normal[3];  // not taken: the facet's, not a vertex's
            p = readPoint(p + 7, end, normal);
            ++facets;
        } else if (at(p, "vertex") && isSpaceOrLineEnd(p[6])) {
            if (cornersOfFacet >= 3 || p[6] == '\0')
                return nullptr;
            float v[3];
            p = readPoint(p + 7, end, v);
            if (p != nullptr)
                corners.push_back(welder.add({v[0], v[1], v[2]}));
            ++cornersOfFacet, ++points;
        } else if (at(p, "endsolid")) {
            do
                ++p;
            while (!isLineEnd(*p));
            p = skipBlanksAndLineEnds(p);
            break;
        } else {
            do
                ++p;
            while (!isSpaceOrLineEnd(*p));
        }
        if (p == nullptr)
            return nullptr;
    }
    // An empty solid, a facet cut short, or points outside facets.
    if (points == 0 || points % 3 != 0 || points != 3 * facets)
        return nullptr;
    return p;
}

bool readAscii(const std::string& bytes, IndexedMesh& out)
{
    const char* p = bytes.c_str();
    const char* const end = p + bytes.size();
    // A zero or form feed inside ends a line or the file for the importer.
    if (std::memchr(p, '\0', bytes.size()) != nullptr || std::memchr(p, '\f', bytes.size()) != nullptr)
        return false;
    Welder welder(bytes.size() / 64);
    // The importer makes a node of each solid; its nodes are walked last
    // first.
    std::vector<std::vector<uint32_t>> solids;
    while (startsSolid(p, end)) {
        solids.emplace_back();
        p = readSolid(p, end, welder, solids.back());
        if (p == nullptr)
            return false;
    }
    std::vector<uint32_t> corners;
    for (auto solid = solids.rbegin(); solid != solids.rend(); ++solid)
        corners.insert(corners.end(), solid->begin(), solid->end());
    return finish(std::move(welder.positions), std::move(corners), out);
}

// The count in a binary file's header, when the file holds that many
// facets exactly (a count that matches only in 32 bits the importer refuses).
bool binaryCount(const char* start, uint64_t size, uint32_t& count)
{
    std::memcpy(&count, start + kHeaderBytes, 4);
    return count > 0 && kBinaryStart + uint64_t(count) * kFacetBytes == size;
}

bool readBinary(const std::string& bytes, IndexedMesh& out)
{
    uint32_t facets = 0;
    if (!binaryCount(bytes.data(), bytes.size(), facets) || namesColour(bytes.data()))
        return false;
    std::vector<Vector3> soup;
    sizeForFilling(soup, size_t(facets) * 3);
    return addBinaryFacets(bytes.data() + kBinaryStart, facets, soup.data()) && finishBinary(soup, out);
}

}  // namespace

bool readStlBytes(const std::string& bytes, IndexedMesh& out)
{
    if (bytes.size() < kLeastFileBytes || hasEncodingMark(reinterpret_cast<const unsigned char*>(bytes.data())))
        return false;
    return isBinary(bytes.data(), bytes.size()) ? readBinary(bytes, out) : readAscii(bytes, out);
}

bool readStlMesh(platform::HandedFile& file, const std::string& path, IndexedMesh& out)
{
    if (!hasExtension(path, ".stl") || file.length() < kLeastFileBytes)
        return false;
    char start[kBinaryStart] = {};
    file.seek(0);
    const size_t got = file.read(start, sizeof(start));
    if (hasEncodingMark(reinterpret_cast<const unsigned char*>(start)))
        return false;
    if (got < kBinaryStart || !isBinary(start, file.length())) {
        std::string bytes;
        return readWholeFile(file, bytes) && readStlBytes(bytes, out);
    }
    // Binary: a piece at a time on each thread, so the file is never held
    // whole.
    uint32_t count = 0;
    if (!binaryCount(start, file.length(), count) || namesColour(start))
        return false;
    std::vector<Vector3> soup;
    sizeForFilling(soup, size_t(count) * 3);
    std::atomic<bool> taken{true};
    {
        PieceBuffers buffers;
        parallelFor(count, kFacetsAPiece, [&](size_t begin, size_t end) {
            if (!taken.load(std::memory_order_relaxed))
                return;
            std::vector<char> piece = buffers.take();
            const size_t bytes = (end - begin) * kFacetBytes;
            if (file.readPiece(kBinaryStart + uint64_t(begin) * kFacetBytes, piece.data(), bytes) != bytes ||
                !addBinaryFacets(piece.data(), end - begin, soup.data() + begin * 3))
                taken = false;
            buffers.give(std::move(piece));
        });
    }
    return taken && finishBinary(soup, out);
}
