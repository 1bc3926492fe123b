// The header names the layout; vertex records are read into arrays in
// parallel, then every triangle's corners are copied out of them. Every
// index and length is checked against the file.
#include "tools/sngtool/convert/readPly.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <sstream>

#include "platform/process.h"
#include "tools/sngtool/convert/modelBytes.h"
#include "tools/sngtool/convert/parallelFor.h"
#include "tools/sngtool/convert/sizeForFilling.h"

namespace {

// Records handed to parallelFor as one chunk, for vertices and faces alike: 8192. dropNonFinite
// reads far less per vertex and uses a larger chunk of its own.
constexpr size_t kChunk = 1 << 13;
// The colour assimp's own PLY reader gives a file without colours, so both
// ways through a PLY file agree.
constexpr Color4 kUncoloured{1.0f, 1.0f, 1.0f, 1.0f};

enum class Type { int8, uint8, int16, uint16, int32, uint32, float32, float64 };

// Takes both spellings of each PLY type, the C-like one and the sized one. nullopt makes
// parseHeader decline the file, since the size of an unknown type would leave every later offset
// unknown.
std::optional<Type> typeNamed(const std::string& name)
{
    if (name == "char" || name == "int8") return Type::int8;
    if (name == "uchar" || name == "uint8") return Type::uint8;
    if (name == "short" || name == "int16") return Type::int16;
    if (name == "ushort" || name == "uint16") return Type::uint16;
    if (name == "int" || name == "int32") return Type::int32;
    if (name == "uint" || name == "uint32") return Type::uint32;
    if (name == "float" || name == "float32") return Type::float32;
    if (name == "double" || name == "float64") return Type::float64;
    return std::nullopt;
}

// Sizes add up to record offsets without padding: float x, y, z then uchar red, green, blue stand
// at 0, 4, 8, 12, 13 and 14 in a record of 15 bytes.
size_t sizeOf(Type type)
{
    switch (type) {
    case Type::int8: case Type::uint8: return 1;
    case Type::int16: case Type::uint16: return 2;
    case Type::int32: case Type::uint32: case Type::float32: return 4;
    case Type::float64: return 8;
    }
    return 0;
}

bool isInteger(Type type) { return type != Type::float32 && type != Type::float64; }

// What a vertex property is for.
enum Role { kX, kY, kZ, kNx, kNy, kNz, kRed, kGreen, kBlue, kRoles, kOther = kRoles };

// Any other name gives kOther, one past the named roles. The value arrays have kRoles + 1 slots,
// so properties nobody needs are written to that spare slot without a test.
int roleNamed(const std::string& name)
{
    // In the order of Role: the index found here is returned as the role itself.
    static const char* const names[kRoles] = {"x", "y", "z", "nx", "ny", "nz", "red", "green", "blue"};
    for (int r = 0; r < kRoles; ++r) {
        if (name == names[r])
            return r;
    }
    return kOther;
}

// One scalar of a vertex record. The offset serves binary files only; ascii values are found by
// reading them in order.
struct Property {
    Type type;
    int role;
    size_t offset;  // in a binary record
};

// Filled by parseHeader and only read afterwards, so the worker threads can share it.
struct Layout {
    bool binary = false;
    size_t vertices = 0, faces = 0;
    std::vector<Property> vertex;  // in record order
    size_t vertexBytes = 0;        // a binary vertex record
    Type countType = Type::uint8, indexType = Type::int32;
    size_t bodyStart = 0;          // first byte after the header
    // Has no entry for kOther, so a role must be tested against it before indexing here.
    bool roles[kRoles] = {};
};

// Reads the header; false for anything this reader does not take.
bool parseHeader(const std::string& file, Layout& layout)
{
    size_t position = 0;
    // Moves only from -1 to 0 to 1: vertices come first, faces second, each once. The body is read
    // in that same order.
    int element = -1;  // 0 vertex, 1 face
    bool faceList = false;
    // `first` is cleared in the loop's step, which `continue` runs too.
    for (bool first = true;; first = false) {
        const size_t end = file.find('\n', position);
        if (end == std::string::npos || end - position > 1000)
            return false;
        // Splitting on whitespace also drops a carriage return before the newline, so headers with
        // either line ending read alike.
        std::istringstream line(file.substr(position, end - position));
        position = end + 1;
        std::vector<std::string> words;
        for (std::string word; line >> word;)
            words.push_back(word);
        if (first) {
            if (words != std::vector<std::string>{"ply"})
                return false;
            continue;
        }
        if (words.empty())
            return false;
        const std::string& keyword = words[0];
        if (keyword == "end_header") {
            // `position` is already past this line's newline, so the body starts right here, even
            // where its first byte looks like a blank.
            layout.bodyStart = position;
            // Positions are required; normals and colours must be there with all three parts or
            // none. That is why later code tests kNx or kRed alone.
            return element == 1 && faceList && layout.roles[kX] && layout.roles[kY] && layout.roles[kZ] &&
                   layout.roles[kNx] == layout.roles[kNy] && layout.roles[kNy] == layout.roles[kNz] &&
                   layout.roles[kRed] == layout.roles[kGreen] && layout.roles[kGreen] == layout.roles[kBlue];
        }
        if (keyword == "comment" || keyword == "obj_info")
            continue;
        if (keyword == "format") {
            if (words.size() != 3 || words[2] != "1.0")
                return false;
            // Big-endian files are declined, as load() copies bytes without swapping them.
            if (words[1] == "binary_little_endian")
                layout.binary = true;
            else if (words[1] != "ascii")
                return false;
        } else if (keyword == "element" && words.size() == 3) {
            char* tail = nullptr;
            const unsigned long long count = std::strtoull(words[2].c_str(), &tail, 10);
            // strtoull accepts a minus sign and wraps the value, hence the test of the first
            // character. Below 2^30, three corners a face stay under 2^32; a number too long for
            // strtoull comes back as its maximum and fails the same bound.
            if (*tail != '\0' || words[2][0] == '-' || count >= (1ull << 30))
                return false;
            // Any other element, or these two in another order, declines the file: nothing here
            // knows how to step over its records.
            if (element == -1 && words[1] == "vertex") {
                element = 0;
                layout.vertices = count;
            } else if (element == 0 && words[1] == "face") {
                element = 1;
                layout.faces = count;
            } else {
                return false;
            }
        } else if (keyword == "property" && element == 0 && words.size() == 3) {
            const std::optional<Type> type = typeNamed(words[1]);
            if (!type)
                return false;
            const int role = roleNamed(words[2]);
            if (role != kOther) {
                // A second "x" would overwrite the first in its slot. Properties without a role
                // may repeat, as their values are not used.
                if (layout.roles[role])
                    return false;
                layout.roles[role] = true;
            }
            // Properties without a role are listed too: their bytes or words still have to be
            // stepped over. The offset is the record's size before this property is added.
            layout.vertex.push_back({*type, role, layout.vertexBytes});
            layout.vertexBytes += sizeOf(*type);
        } else if (keyword == "property" && element == 1 && words.size() == 5 && words[1] == "list" && !faceList &&
                   (words[4] == "vertex_indices" || words[4] == "vertex_index")) {
            // The index list must be the face's only property. With triangles only, each binary
            // face record then has the same size, which readCorners relies on to find face f
            // directly.
            const std::optional<Type> count = typeNamed(words[2]), index = typeNamed(words[3]);
            if (!count || !index || !isInteger(*count) || !isInteger(*index))
                return false;
            layout.countType = *count;
            layout.indexType = *index;
            faceList = true;
        } else {
            return false;
        }
    }
}

// Packed records put values at any address; memcpy reads them where a cast pointer could be
// misaligned.
template <class T>
T load(const char* p)
{
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}

// A double holds every value of these types exactly, so one return type serves coordinates, counts
// and indices without loss.
double loadBinary(Type type, const char* p)
{
    switch (type) {
    case Type::int8: return load<int8_t>(p);
    case Type::uint8: return load<uint8_t>(p);
    case Type::int16: return load<int16_t>(p);
    case Type::uint16: return load<uint16_t>(p);
    case Type::int32: return load<int32_t>(p);
    case Type::uint32: return load<uint32_t>(p);
    case Type::float32: return load<float>(p);
    case Type::float64: return load<double>(p);
    }
    return 0;
}

// A double property as float: infinite past float's range, where the cast
// itself is undefined; the triangles at such a vertex are dropped.
float toFloat(double value)
{
    // NaN fails both comparisons and goes through the cast as NaN, to be caught later with the
    // infinities.
    constexpr double kLargest = std::numeric_limits<float>::max();
    if (value > kLargest || value < -kLargest)
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return float(value);
}

// A colour channel as the file stores it: integers in 0-255, floats in 0-1.
float channel(Type type, double value)
{
    // Integers of any width are divided by 255: 51 gives 0.2, while 1000 in a ushort gives about
    // 3.9 and is clamped to 1. The finite test comes before the clamp, which would turn NaN into 0
    // and infinity into 1.
    const float v = isInteger(type) ? toFloat(value) / 255.0f : toFloat(value);
    return std::isfinite(v) ? std::fmin(std::fmax(v, 0.0f), 1.0f) : 0.7f;
}

// `values` is indexed by role. The arrays in `out` must already be sized; only entry v is written,
// so threads with different vertices do not meet.
void storeVertex(const Layout& layout, const double* values, size_t v, IndexedMesh& out)
{
    // Adding 0.0f turns a negative zero into a positive one and changes no other value.
    out.positions[v] = {toFloat(values[kX]) + 0.0f, toFloat(values[kY]) + 0.0f, toFloat(values[kZ]) + 0.0f};
    if (layout.roles[kNx]) {
        const float n[3] = {toFloat(values[kNx]), toFloat(values[kNy]), toFloat(values[kNz])};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). A zero length, a NaN, or squares that
        // overflow to infinity give the zero vector.
        out.normals[v] = length > 0 && std::isfinite(length) ? Vector3{n[0] / length, n[1] / length, n[2] / length}
                                                             : Vector3{0, 0, 0};
    }
    if (layout.roles[kRed]) {
        // Each channel may have a type of its own, and `values` no longer tells which, so the
        // types are looked up by role.
        Type types[3] = {};
        for (const Property& property : layout.vertex) {
            if (property.role >= kRed && property.role <= kBlue)
                types[property.role - kRed] = property.type;
        }
        out.colors[v] = {channel(types[0], values[kRed]), channel(types[1], values[kGreen]),
                         channel(types[2], values[kBlue]), 1.0f};
    }
}

// Start of each of `count` lines from `from`; false when the file ends first
// or a line is blank.
bool findLines(const std::string& file, size_t& from, size_t count, std::vector<size_t>& starts)
{
    // One entry more than lines: line i runs from starts[i] to starts[i + 1], its newline
    // included. `from` moves on only when all lines were found.
    starts.resize(count + 1);
    size_t position = from;
    for (size_t i = 0; i < count; ++i) {
        if (position >= file.size())
            return false;
        starts[i] = position;
        const void* end = std::memchr(file.data() + position, '\n', file.size() - position);
        // The last line may lack a newline and then ends with the file.
        position = end ? size_t(static_cast<const char*>(end) - file.data()) + 1 : file.size();
        // Catches an empty line. One holding only blanks or a carriage return is longer and passes
        // here, then fails in parseNumber.
        if (position - starts[i] <= 1)
            return false;
    }
    starts[count] = position;
    from = position;
    return true;
}

// Newlines count as blanks here because a line's end, as findLines gives it, lies past its
// newline.
const char* skipBlanks(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
        ++p;
    return p;
}

// One value of `type`; floats are rounded once, straight from the decimals.
bool parseNumber(const char*& p, const char* end, Type type, double& value)
{
    // from_chars does not skip leading blanks itself.
    p = skipBlanks(p, end);
    std::from_chars_result result{};
    if (isInteger(type)) {
        long long whole = 0;
        result = std::from_chars(p, end, whole);
        value = double(whole);
    } else if (type == Type::float32) {
        float single = 0;
        result = std::from_chars(p, end, single);
        value = single;
    } else {
        result = std::from_chars(p, end, value);
    }
    // A number past its type's range is an error too: 1e50 in an ascii float property declines the
    // file, where a binary infinity only costs the triangles that use it.
    if (result.ec != std::errc())
        return false;
    p = result.ptr;
    // The number must fill its whole word: "1.5" read as an integer stops at the point and is
    // refused, not cut to 1.
    return p == end || *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n';
}

// On success `position` is left at the first face record, where readCorners starts.
bool readVertices(const std::string& file, const Layout& layout, size_t& position, IndexedMesh& out)
{
    const size_t count = layout.vertices;
    // Nothing is sized before the file is known to hold that many records:
    // a binary record's bytes, or a value and a blank each in an ascii line.
    const size_t leastRecord = layout.binary ? layout.vertexBytes : 2 * layout.vertex.size();
    // Dividing the bytes left avoids a product that could overflow. With 12-byte records and 130
    // bytes left, 10 vertices pass and 11 do not.
    if ((file.size() - position) / std::max<size_t>(leastRecord, 1) < count)
        return false;
    sizeForFilling(out.positions, count);
    if (layout.roles[kNx])
        sizeForFilling(out.normals, count);
    if (layout.roles[kRed])
        sizeForFilling(out.colors, count);
    std::atomic<bool> good{true};
    if (layout.binary) {
        const char* base = file.data() + position;
        // Any bytes make some number, so binary vertices cannot fail here; values that are not
        // finite are left to dropNonFinite.
        parallelFor(count, kChunk, [&](size_t begin, size_t end) {
            for (size_t v = begin; v < end; ++v) {
                double values[kRoles + 1] = {};
                for (const Property& property : layout.vertex)
                    values[property.role] = loadBinary(property.type, base + v * layout.vertexBytes + property.offset);
                storeVertex(layout, values, v, out);
            }
        });
        position += count * layout.vertexBytes;
        return true;
    }
    // Ascii lines differ in length, so their starts are found in one pass first; threads can then
    // begin at any vertex.
    std::vector<size_t> starts;
    if (!findLines(file, position, count, starts))
        return false;
    parallelFor(count, kChunk, [&](size_t begin, size_t end) {
        // The flag only cuts work short and guards no other data, so a relaxed load is enough.
        for (size_t v = begin; v < end && good.load(std::memory_order_relaxed); ++v) {
            const char* p = file.data() + starts[v];
            const char* lineEnd = file.data() + starts[v + 1];
            double values[kRoles + 1] = {};
            for (const Property& property : layout.vertex) {
                if (!parseNumber(p, lineEnd, property.type, values[property.role]))
                    good = false;
            }
            if (skipBlanks(p, lineEnd) != lineEnd)
                good = false;  // more values than properties
            // Runs even for a line that failed: the caller discards the mesh when this returns
            // false.
            storeVertex(layout, values, v, out);
        }
    });
    return good;
}

// Reads the faces' corners; false on a face that is not a triangle or names
// a vertex that is not there.
bool readCorners(const std::string& file, const Layout& layout, size_t position, size_t vertexCount,
                 std::vector<uint32_t>& corners)
{
    const size_t count = layout.faces;
    const size_t countBytes = sizeOf(layout.countType), indexBytes = sizeOf(layout.indexType);
    // The literal's closing zero stands for the newline, giving 8 bytes. A binary face with a
    // uchar count and int indices takes 1 + 3 * 4 = 13.
    const size_t leastRecord = layout.binary ? countBytes + 3 * indexBytes : sizeof("3 0 0 0");  // with its line end
    if ((file.size() - position) / leastRecord < count)
        return false;
    sizeForFilling(corners, count * 3);
    std::atomic<bool> good{true};
    if (layout.binary) {
        const size_t record = leastRecord;
        const char* base = file.data() + position;
        parallelFor(count, kChunk, [&](size_t begin, size_t end) {
            for (size_t f = begin; f < end; ++f) {
                // Right only while all earlier faces are triangles. The first that is not still
                // stands at its computed place, so its count is seen and clears `good`; what is
                // read after it is discarded, and stays within the size checked above.
                const char* p = base + f * record;
                if (loadBinary(layout.countType, p) != 3)
                    good = false;
                for (int k = 0; k < 3; ++k) {
                    const double index = loadBinary(layout.indexType, p + countBytes + k * indexBytes);
                    if (!(index >= 0 && index < double(vertexCount)))
                        good = false;
                    // Converting a negative or too large double to uint32_t is undefined, so 0 is
                    // stored once anything has failed.
                    corners[f * 3 + k] = good ? uint32_t(index) : 0;
                }
            }
        });
    } else {
        std::vector<size_t> starts;
        if (!findLines(file, position, count, starts))
            return false;
        parallelFor(count, kChunk, [&](size_t begin, size_t end) {
            for (size_t f = begin; f < end && good.load(std::memory_order_relaxed); ++f) {
                const char* p = file.data() + starts[f];
                const char* lineEnd = file.data() + starts[f + 1];
                double value = 0;
                // int32 here just selects integer parsing, which goes through long long, so
                // unsigned indices fit as well.
                if (!parseNumber(p, lineEnd, Type::int32, value) || value != 3)
                    good = false;
                for (int k = 0; k < 3 && good; ++k) {
                    if (!parseNumber(p, lineEnd, Type::int32, value) || !(value >= 0 && value < double(vertexCount)))
                        good = false;
                    corners[f * 3 + k] = good ? uint32_t(value) : 0;
                }
                // Refuses a line with words left over, such as "3 0 1 2 7".
                if (skipBlanks(p, lineEnd) != lineEnd)
                    good = false;
            }
        });
    }
    return good;
}

// Takes the bytes by value so that it can free them early. `out` is assigned only at the end and
// keeps its contents on every failure.
bool readPlyBytes(std::string file, IndexedMesh& out)
{
    Layout layout;
    if (!parseHeader(file, layout) || layout.faces == 0)
        return false;
    size_t position = layout.bodyStart;
    IndexedMesh mesh;
    mesh.uniformColor = kUncoloured;
    // The order matters: readVertices moves `position` to the faces and sizes the positions that
    // bound every index.
    if (!readVertices(file, layout, position, mesh) ||
        !readCorners(file, layout, position, mesh.positions.size(), mesh.corners))
        return false;
    // Swapping with an empty string releases the memory; clear() may keep it.
    std::string().swap(file);  // the file is no longer needed once its records are read
    // Before showsSomething, so that the mesh is judged by the triangles it has left.
    dropNonFinite(mesh);
    if (!showsSomething(mesh))
        return false;
    out = std::move(mesh);
    return true;
}

// The four bytes have no terminating zero, hence memcmp. The fourth must end the line, so a longer
// word starting with "ply" does not match.
bool isPlyMagic(const char magic[4])
{
    return std::memcmp(magic, "ply", 3) == 0 && (magic[3] == '\n' || magic[3] == '\r');
}

}  // namespace

// Each step runs only if the one before succeeded, so a file of another kind is turned away after
// four bytes. readPlyBytes needs the text with its "ply" line still in front.
bool readPlyMesh(platform::HandedFile& in, IndexedMesh& out)
{
    char magic[4] = {};
    std::string file;
    return in.read(magic, 4) == 4 && isPlyMagic(magic) && readWholeFile(in, file) && readPlyBytes(std::move(file), out);
}

// Removes triangles but no vertices, so indices stay valid and normals and colours stay in step
// with positions.
void dropNonFinite(IndexedMesh& mesh)
{
    std::vector<uint32_t>& corners = mesh.corners;
    const size_t count = corners.size() / 3;
    auto finite = [](const Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); };
    // Most models have no such vertex: then the vertices, read in order
    // from all cores, say so without a look at any triangle.
    std::atomic<bool> anyNonFinite{false};
    parallelFor(mesh.positions.size(), size_t(1) << 16, [&](size_t begin, size_t end) {
        for (size_t v = begin; v < end; ++v) {
            if (!finite(mesh.positions[v])) {
                anyNonFinite = true;
                // Leaves this chunk only; one bad vertex is enough to call for the pass over the
                // triangles.
                return;
            }
        }
    });
    if (!anyNonFinite) {
        mesh.droppedNonFinite = 0;
        return;
    }
    // Closes the gaps in place and keeps the order. `kept` never exceeds f, so no unread triangle
    // is overwritten: of five with 1 and 3 bad, 2 moves to 1 and 4 to 2, leaving 9 corners and a
    // dropped count of 2.
    size_t kept = 0;
    for (size_t f = 0; f < count; ++f) {
        const uint32_t* c = &corners[f * 3];
        if (finite(mesh.positions[c[0]]) && finite(mesh.positions[c[1]]) && finite(mesh.positions[c[2]])) {
            // Until something is dropped, source and target are the same, which memcpy does not
            // allow.
            if (kept != f)
                std::memcpy(&corners[kept * 3], c, 3 * sizeof(uint32_t));
            ++kept;
        }
    }
    mesh.droppedNonFinite = count - kept;
    corners.resize(kept * 3);
}
