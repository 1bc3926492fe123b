// A line at a time, as assimp's OBJ reader goes: every value it reads is
// read here the same way (numbers, relative indices, the mesh a face joins
// on a group or object line, the diagonal that splits a quad), and a line
// this reader is not sure of declines the whole file. Then the records: one
// a position, plus one for each other normal a position is used with.
#include "tools/sngtool/convert/readObj.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "tools/sngtool/convert/assimpFloat.h"
#include "tools/sngtool/convert/importScene.h"
#include "tools/sngtool/convert/modelBytes.h"

namespace {

// assimp refuses smaller files.
constexpr size_t kLeastFileBytes = 16;
// Indices are read as ints; nine digits always fit.
constexpr int kMostIndexDigits = 9;
// The object a face joins when no group or object line came before it.
constexpr char kDefaultObject[] = "defaultobject";
constexpr uint32_t kNoNormal = UINT32_MAX;  // in a corner: its face has no normals
constexpr uint32_t kNoRecord = UINT32_MAX;

struct Corner {
    uint32_t position, normal;
};

// A face as the importer keeps it: three or four corners.
struct Face {
    Corner corners[4];
    uint8_t count;
};

struct ObjObject {
    std::vector<uint32_t> meshes;  // in the order they were made
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

const char* skipBlanks(const char* p, const char* end)
{
    while (p < end && isBlank(*p))
        ++p;
    return p;
}

// Characters that end a line for the importer, or join the next one to it:
// where they stand in text this reader passes over, the importer may read
// a line this reader never saw.
bool holdsLineBreaks(const char* p, const char* end)
{
    for (; p < end; ++p) {
        if (*p == '\0' || *p == '\f' || *p == '\\' || *p == '\r')
            return true;
    }
    return false;
}

// Up to `most` numbers separated by blanks, to the line's end; -1 when
// anything else stands there or there are more. The importer counts a
// line's numbers by their first character: a digit or a sign, not a point.
int readNumbers(const char* p, const char* end, float* values, int most)
{
    int count = 0;
    for (p = skipBlanks(p, end); p < end; p = skipBlanks(p, end)) {
        if (count == most || *p == '.')
            return -1;
        const char* next = parseAssimpFloat(p, end, values[count]);
        if (next == nullptr || (next < end && !isBlank(*next)))
            return -1;
        ++count;
        p = next;
    }
    return count;
}

// An index as the importer reads one: a sign and up to nine digits, the
// first not a zero (a zero there makes it read the number twice).
const char* readIndex(const char* p, const char* end, long& value)
{
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    if (!(p < end && *p >= '1' && *p <= '9'))
        return nullptr;
    long number = 0;
    for (int digits = 0; p < end && *p >= '0' && *p <= '9'; ++p) {
        if (++digits > kMostIndexDigits)
            return nullptr;
        number = number * 10 + (*p - '0');
    }
    value = negative ? -number : number;
    return p;
}

struct Float3 {
    float x, y, z;
};

Float3 minus(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

float dot(const Float3& a, const Float3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// In the importer's order of float operations, so the same bits come out.
void normalize(Float3& v)
{
    const float length = std::sqrt(dot(v, v));
    if (length == 0)
        return;
    const float inverse = 1.0f / length;
    v.x *= inverse, v.y *= inverse, v.z *= inverse;
}

// The corner the importer fans a quad from: the first whose angle is
// above a half turn (a concave quad's reflex corner), else the first.
int quadFanCorner(const std::vector<Vector3>& positions, const Face& face)
{
    constexpr float kHalfTurn = 3.1415926538f;  // the importer's pi
    for (int i = 0; i < 4; ++i) {
        const Vector3& v = positions[face.corners[i].position];
        Float3 left = minus(positions[face.corners[(i + 3) % 4].position], v);
        Float3 diagonal = minus(positions[face.corners[(i + 2) % 4].position], v);
        Float3 right = minus(positions[face.corners[(i + 1) % 4].position], v);
        normalize(left);
        normalize(diagonal);
        normalize(right);
        const float angle = std::acos(dot(left, diagonal)) + std::acos(dot(right, diagonal));
        if (angle > kHalfTurn)
            return i;
    }
    return 0;
}

// A file normal as it comes out of the importer's scene: through the
// inverse transposed identity of the node transforms (whose zeros carry
// signs), then made unit; zero when it has no length.
Vector3 unitNormal(const Vector3& n)
{
    const float x = n.x * 1.0f + n.y * -0.0f + n.z * 0.0f;
    const float y = n.x * -0.0f + n.y * 1.0f + n.z * -0.0f;
    const float z = n.x * 0.0f + n.y * -0.0f + n.z * 1.0f;
    const float length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 0) || !std::isfinite(length))
        return {0, 0, 0};
    return {x / length, y / length, z / length};
}

class ObjReader {
public:
    bool read(const std::string& text);
    bool build(IndexedMesh& out) const;

private:
    bool readLine(const char* p, const char* end);
    bool readFace(const char* p, const char* end);
    void createObject(const std::string& name);

    std::vector<Vector3> positions_, normals_;
    size_t texcoords_ = 0;
    std::vector<ObjObject> objects_;
    std::unordered_map<std::string, uint32_t> objectNamed_;  // the first object of each name
    std::vector<std::vector<Face>> meshes_;
    size_t object_ = SIZE_MAX, mesh_ = SIZE_MAX;
    std::string group_;
    // Positive indices may name records further on; checked at the end.
    long highestPosition_ = 0, highestNormal_ = 0;
    bool anyNormals_ = false;
};

bool ObjReader::read(const std::string& text)
{
    if (text.size() < kLeastFileBytes)
        return false;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char* newline = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* lineEnd = newline ? newline : end;
        // A carriage return ends a line for the importer too: taken at the
        // line's end only.
        const char* cut = lineEnd > p && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
        if (!readLine(p, cut))
            return false;
        p = newline ? newline + 1 : end;
    }
    return highestPosition_ <= long(positions_.size()) && highestNormal_ <= long(normals_.size()) &&
           !meshes_.empty();
}

bool ObjReader::readLine(const char* p, const char* end)
{
    if (p == end)
        return true;
    const char second = p + 1 < end ? p[1] : '\n';
    switch (*p) {
    case '#':
    case 's':  // smoothing groups: the importer passes over them
        return !holdsLineBreaks(p, end);
    case 'v': {
        float values[3];
        if (isBlank(second) && readNumbers(p + 2, end, values, 3) == 3) {
            positions_.push_back({values[0], values[1], values[2]});
            return true;
        }
        if (second == 'n' && p + 2 < end && isBlank(p[2]) && readNumbers(p + 3, end, values, 3) == 3) {
            normals_.push_back({values[0], values[1], values[2]});
            return true;
        }
        if (second == 't' && p + 2 < end && isBlank(p[2])) {
            const int count = readNumbers(p + 3, end, values, 3);
            texcoords_ += count == 2 || count == 3;
            return count == 2 || count == 3;
        }
        return false;  // vertex colours, homogeneous or parameter-space vertices
    }
    case 'f':
        return isBlank(second) && readFace(p + 2, end);
    case 'g': {
        if (second != '\n' && !isBlank(second))
            return false;
        const char* name = skipBlanks(p + 1, end);
        if (holdsLineBreaks(name, end))
            return false;
        const std::string group(name, end);
        if (group != group_) {
            createObject(group);
            group_ = group;
        }
        return true;
    }
    case 'o': {
        if (!isBlank(second) || holdsLineBreaks(p, end))
            return false;
        const char* name = skipBlanks(p + 1, end);
        const char* nameEnd = name;
        while (nameEnd < end && !isBlank(*nameEnd))
            ++nameEnd;
        if (name == nameEnd)
            return true;
        const auto known = objectNamed_.find(std::string(name, nameEnd));
        // An object met before takes the faces that follow, into the mesh
        // they were going to anyway, as the importer has it.
        if (known != objectNamed_.end())
            object_ = known->second;
        else
            createObject(std::string(name, nameEnd));
        return true;
    }
    default:
        // The importer passes over a line that starts with a blank; one
        // with more than blanks on it is likely a mistake of the file.
        return skipBlanks(p, end) == end;
    }
}

bool ObjReader::readFace(const char* p, const char* end)
{
    Face face{};
    int shape = -1;  // bit 0: a texture coordinate, bit 1: a normal
    for (p = skipBlanks(p, end); p < end; p = skipBlanks(p, end)) {
        if (face.count == 4)
            return false;  // larger polygons the importer cuts by ear: left to it
        long position = 0, texcoord = 0, normal = 0;
        int cornerShape = 0;
        p = readIndex(p, end, position);
        if (p != nullptr && p < end && *p == '/') {
            ++p;
            if (p < end && *p != '/')
                p = readIndex(p, end, texcoord), cornerShape |= 1;
            if (p != nullptr && p < end && *p == '/')
                p = readIndex(p + 1, end, normal), cornerShape |= 2;
        }
        if (p == nullptr || (p < end && !isBlank(*p)) || (shape != -1 && cornerShape != shape))
            return false;
        shape = cornerShape;
        // The importer takes a texture coordinate for a normal when the file
        // has normals and no texture coordinates so far.
        if ((shape & 1) && texcoords_ == 0)
            return false;
        Corner& corner = face.corners[face.count++];
        if (position < 0 && -position > long(positions_.size()))
            return false;
        corner.position = uint32_t(position > 0 ? position - 1 : long(positions_.size()) + position);
        highestPosition_ = std::max(highestPosition_, position);
        corner.normal = kNoNormal;
        if (shape & 2) {
            if (normal < 0 && -normal > long(normals_.size()))
                return false;
            corner.normal = uint32_t(normal > 0 ? normal - 1 : long(normals_.size()) + normal);
            highestNormal_ = std::max(highestNormal_, normal);
            anyNormals_ = true;
        }
    }
    if (face.count < 3)
        return false;  // points and lines, which the importer counts apart
    if (object_ == SIZE_MAX)
        createObject(kDefaultObject);
    meshes_[mesh_].push_back(face);
    return true;
}

void ObjReader::createObject(const std::string& name)
{
    object_ = objects_.size();
    objects_.push_back({});
    objectNamed_.emplace(name, uint32_t(object_));
    mesh_ = meshes_.size();
    meshes_.emplace_back();
    objects_[object_].meshes.push_back(uint32_t(mesh_));
}

bool ObjReader::build(IndexedMesh& out) const
{
    // Record numbers are 32 bits, with room for the extra records.
    if (positions_.size() > UINT32_MAX / 2)
        return false;
    IndexedMesh mesh;
    mesh.uniformColor = kNeutralGrey;  // the importer's default material
    mesh.positions.reserve(positions_.size());
    for (const Vector3& p : positions_)
        mesh.positions.push_back({p.x + 0.0f, p.y + 0.0f, p.z + 0.0f});  // as the identity transform leaves them
    // A position's record takes the first normal it is used with; each
    // other one it is used with gets a record of its own.
    std::vector<uint32_t> normalOf(anyNormals_ ? positions_.size() : 0, kNoRecord);
    std::unordered_map<uint64_t, uint32_t> extra;
    std::vector<uint32_t> normalOfRecord;
    auto record = [&](const Corner& c) {
        if (!anyNormals_)
            return c.position;
        uint32_t& first = normalOf[c.position];
        if (first == kNoRecord || first == c.normal) {
            first = c.normal;
            return c.position;
        }
        const auto [known, added] =
            extra.emplace(uint64_t(c.position) << 32 | c.normal, uint32_t(mesh.positions.size()));
        if (added) {
            mesh.positions.push_back(mesh.positions[c.position]);
            normalOfRecord.push_back(c.normal);
        }
        return known->second;
    };
    // The importer's scene has an object's node after another's, and its
    // nodes are walked last first.
    for (auto object = objects_.rbegin(); object != objects_.rend(); ++object) {
        for (uint32_t m : object->meshes) {
            for (const Face& face : meshes_[m]) {
                const int fan = face.count == 4 ? quadFanCorner(positions_, face) : 0;
                for (int triangle = 0; triangle < face.count - 2; ++triangle) {
                    const int order[3] = {fan, (fan + triangle + 1) % 4, (fan + triangle + 2) % 4};
                    for (int k : order)
                        mesh.corners.push_back(record(face.corners[face.count == 4 ? k : k % 3]));
                }
            }
        }
    }
    if (anyNormals_) {
        const auto normalFor = [&](uint32_t n) { return n == kNoNormal || n == kNoRecord ? Vector3{0, 0, 0} : unitNormal(normals_[n]); };
        mesh.normals.reserve(mesh.positions.size());
        for (uint32_t n : normalOf)
            mesh.normals.push_back(normalFor(n));
        for (uint32_t n : normalOfRecord)
            mesh.normals.push_back(normalFor(n));
    }
    dropNonFinite(mesh);
    if (!showsSomething(mesh))
        return false;
    out = std::move(mesh);
    return true;
}

}  // namespace

bool readObjText(const std::string& text, IndexedMesh& out)
{
    ObjReader reader;
    return reader.read(text) && reader.build(out);
}

bool readObjMesh(platform::HandedFile& file, const std::string& path, IndexedMesh& out)
{
    std::string text;
    return hasExtension(path, ".obj") && readWholeFile(file, text) && readObjText(text, out);
}
