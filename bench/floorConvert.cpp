// A floor for the converter's speed: the same job as `sngtool convert
// --keep-winding --one-sided`, without its orientation step (the visibility
// votes and patches) and without the confined child, done on one thread in
// one pass each: read, parse, weld the file's vertices, smooth normals from
// the welded indices, fit, shade, write. Its files are sngtool's, byte for
// byte (a test holds the two together), so the time between them is what
// orientation, the child and the spreading over cores cost.
// Reads binary little-endian and ascii PLY (x, y, z, optional uchar red,
// green, blue; triangles), OBJ (v and triangle f lines, groups) and STL
// (binary, or ascii with one solid), the benchmark's inputs.
// Usage: floorConvert MODEL DIR
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/sngtool/convert/assimpFloat.h"
#include "tools/sngtool/convert/bakeShading.h"
#include "tools/sngtool/convert/fitToView.h"
#include "tools/sngtool/convert/importScene.h"
#include "tools/sngtool/convert/meshTopology.h"
#include "tools/sngtool/convert/shownSides.h"
#include "tools/sngtool/shared/startView.h"
#include "tools/sngtool/shared/writeMesh.h"

namespace {

// The file's vertices and its triangles' corners.
struct Records {
    // In file order, repeats included; weld finds the equal ones later.
    std::vector<Vector3> positions;
    std::vector<Color4> colors;  // empty: every vertex `uniform`
    // Indices into `positions`, three in a row for each triangle. The readers make sure that each
    // one is in range, because weld and main use them unchecked.
    std::vector<uint32_t> corners;
    // White unless a reader changes it: a PLY without colours stays white, while OBJ and STL take
    // kNeutralGrey.
    Color4 uniform{1, 1, 1, 1};
};

// main catches the exception, prints the reason and exits with 1.
[[noreturn]] void fail(const std::string& why) { throw std::runtime_error(why); }

std::string readFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        fail("cannot open " + path);
    // The size comes from seeking to the end, and a read that returns fewer bytes than that is an
    // error.
    std::fseek(file, 0, SEEK_END);
    std::string bytes(size_t(std::ftell(file)), '\0');
    std::fseek(file, 0, SEEK_SET);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (got != bytes.size())
        fail("cannot read " + path);
    return bytes;
}

bool endsWith(const std::string& text, const char* end)
{
    const size_t n = std::strlen(end);
    // The length test comes first, since the subtraction would wrap around for a text shorter than
    // the ending.
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// Has no end pointer: it relies on the zero that ends a std::string, which is no space and so
// stops the loop. It passes line ends too, which lets the ascii readers ignore how numbers are
// spread over lines.
const char* skipSpace(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    return p;
}

Records readPly(const std::string& bytes)
{
    const size_t headerEnd = bytes.find("end_header\n");
    if (headerEnd == std::string::npos)
        fail("no PLY header");
    const std::string header = bytes.substr(0, headerEnd);
    // Any other format line means the body is parsed as ascii.
    const bool binary = header.find("format binary_little_endian 1.0") != std::string::npos;
    const bool colours = header.find("property uchar red") != std::string::npos;
    size_t vertices = 0, faces = 0;
    std::sscanf(header.c_str() + header.find("element vertex"), "element vertex %zu", &vertices);
    std::sscanf(header.c_str() + header.find("element face"), "element face %zu", &faces);
    Records records;
    records.positions.resize(vertices);
    if (colours)
        records.colors.resize(vertices);
    records.corners.resize(faces * 3);
    // 11 is the length of "end_header\n", so p starts at the first vertex.
    const char* p = bytes.c_str() + headerEnd + 11;
    for (size_t v = 0; v < vertices; ++v) {
        float xyz[3];
        uint8_t rgb[3] = {};
        if (binary) {
            // Copied with memcpy because records of 12 or 15 bytes leave the floats unaligned.
            std::memcpy(xyz, p, 12), p += 12;
            if (colours)
                std::memcpy(rgb, p, 3), p += 3;
        } else {
            // from_chars accepts no leading spaces, hence skipSpace before each number.
            for (float& value : xyz)
                p = std::from_chars(skipSpace(p), bytes.c_str() + bytes.size(), value).ptr;
            for (int k = 0; k < 3 && colours; ++k) {
                unsigned value = 0;
                p = std::from_chars(skipSpace(p), bytes.c_str() + bytes.size(), value).ptr;
                rgb[k] = uint8_t(value);
            }
        }
        // Adding +0 turns -0 into +0 and changes no other number, so both zeros give the same
        // bytes from here on.
        records.positions[v] = {xyz[0] + 0.0f, xyz[1] + 0.0f, xyz[2] + 0.0f};
        if (colours)
            records.colors[v] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f};
    }
    for (size_t f = 0; f < faces; ++f) {
        int32_t index[3];
        if (binary) {
            // One count byte, which is stepped over, and three 4-byte indices make 13 bytes a
            // face.
            std::memcpy(index, p + 1, 12), p += 13;
        } else {
            // Steps over the count, the single digit 3.
            p = skipSpace(p) + 1;
            for (int32_t& i : index)
                p = std::from_chars(skipSpace(p), bytes.c_str() + bytes.size(), i).ptr;
        }
        for (int k = 0; k < 3; ++k) {
            if (index[k] < 0 || size_t(index[k]) >= vertices)
                fail("a face names a vertex that is not there");
            records.corners[f * 3 + k] = uint32_t(index[k]);
        }
    }
    return records;
}

// Groups become the importer's nodes, which the converter walks last first.
Records readObj(const std::string& bytes)
{
    Records records;
    records.uniform = kNeutralGrey;
    // Starts with one empty group, for faces that come before any "g" line.
    std::vector<std::vector<uint32_t>> groups(1);
    const char* p = bytes.c_str();
    const char* const end = p + bytes.size();
    while (p < end) {
        // A last line without a newline ends at the end of the text; p then lands beyond `end` and
        // the loop stops.
        const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        lineEnd = lineEnd ? lineEnd : end;
        // The space after the letter keeps "vn" and "vt" lines out.
        if (p[0] == 'v' && p[1] == ' ') {
            float xyz[3];
            const char* q = p + 2;
            for (float& value : xyz)
                q = parseAssimpFloat(skipSpace(q), lineEnd, value);
            records.positions.push_back({xyz[0] + 0.0f, xyz[1] + 0.0f, xyz[2] + 0.0f});
        } else if (p[0] == 'f' && p[1] == ' ') {
            const char* q = p + 2;
            for (int k = 0; k < 3; ++k) {
                long index = 0;
                q = std::from_chars(skipSpace(q), lineEnd, index).ptr;
                // OBJ counts from 1, and negative indices count back from the latest vertex read
                // so far. With ten vertices read, 5 becomes 4 and -1 becomes 9.
                groups.back().push_back(uint32_t(index > 0 ? index - 1 : long(records.positions.size()) + index));
            }
        } else if (p[0] == 'g' && p[1] == ' ' && !groups.back().empty()) {
            // Opened only when the current group has faces, so "g" lines in a row leave no empty
            // groups between them.
            groups.emplace_back();
        }
        p = lineEnd + 1;
    }
    // Only the order of the groups is reversed; within a group the faces keep the file's order.
    // Groups A, B, C come out as C, B, A.
    for (auto group = groups.rbegin(); group != groups.rend(); ++group)
        records.corners.insert(records.corners.end(), group->begin(), group->end());
    // Checked once all lines are read, because a face may name a vertex that follows it in the
    // file.
    for (uint32_t corner : records.corners) {
        if (corner >= records.positions.size())
            fail("a face names a vertex that is not there");
    }
    return records;
}

Records readStl(const std::string& bytes)
{
    Records records;
    records.uniform = kNeutralGrey;
    // Stays 0 for a file too short to hold the count. Such a file cannot have the 84 bytes tested
    // below and is read as ascii.
    uint32_t facets = 0;
    if (bytes.size() >= 84)
        std::memcpy(&facets, bytes.data() + 80, 4);
    // STL shares no vertices, so every corner gets one of its own and weld joins those at equal
    // positions.
    auto add = [&](const float* xyz) {
        records.corners.push_back(uint32_t(records.positions.size()));
        records.positions.push_back({xyz[0] + 0.0f, xyz[1] + 0.0f, xyz[2] + 0.0f});
    };
    // Binary is told by the exact size, whatever the header's text says: two facets need 84 + 2 *
    // 50 = 184 bytes.
    if (bytes.size() == 84 + size_t(facets) * 50) {
        for (size_t c = 0; c < size_t(facets) * 3; ++c) {
            float xyz[3];
            // A facet is 50 bytes: a 12-byte normal, which is skipped, three corners of 12 bytes
            // and 2 bytes more. Corner 4 is the second of facet 1, at 84 + 50 + 12 + 12 = 158.
            std::memcpy(xyz, bytes.data() + 84 + (c / 3) * 50 + 12 + (c % 3) * 12, 12);
            add(xyz);
        }
        return records;
    }
    // Ascii, one solid: the three numbers after each "vertex".
    const char* const end = bytes.c_str() + bytes.size();
    for (const char* p = std::strstr(bytes.c_str(), "vertex"); p != nullptr; p = std::strstr(p, "vertex")) {
        float xyz[3];
        p += 6;
        for (float& value : xyz)
            p = parseAssimpFloat(skipSpace(p), end, value);
        if (p == nullptr)
            fail("a vertex without three numbers");
        add(xyz);
    }
    return records;
}

// The file's vertices welded by position (+0 and -0 alike), each corner
// numbered by its point, and the triangles at each point in ascending order.
MeshTopology weld(const Records& records)
{
    const size_t vertices = records.positions.size();
    // A power of two, so that `& (slots - 1)` can stand for the remainder. At least twice the
    // vertices keeps the table half empty, which guarantees that a search ends: 500 vertices get
    // 1024 slots.
    size_t slots = 16;
    while (slots < vertices * 2)
        slots *= 2;
    // A slot holds a point's number, with UINT32_MAX for an empty one; pointOf maps each of the
    // file's vertices to its point.
    std::vector<uint32_t> table(slots, UINT32_MAX), pointOf(vertices);
    MeshTopology topology;
    std::vector<uint32_t> firstVertexOfPoint;
    for (size_t v = 0; v < vertices; ++v) {
        const Vector3& p = records.positions[v];
        uint32_t bits[3];
        // The comparison below takes -0 and +0 as equal, so both must hash alike. Without the
        // addition their bits would differ and equal points could stay apart.
        const float key[3] = {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
        std::memcpy(bits, key, sizeof(bits));
        // The hash only picks where the search starts. Positions that collide cost extra steps but
        // are never merged, because the coordinates themselves are compared.
        uint64_t h = bits[0] * 0x9E3779B97F4A7C15ull;
        h ^= (h >> 29) + bits[1] * 0xBF58476D1CE4E5B9ull;
        h ^= (h >> 31) + bits[2] * 0x94D049BB133111EBull;
        size_t i = size_t(h ^ (h >> 32)) & (slots - 1);
        for (;; i = (i + 1) & (slots - 1)) {
            if (table[i] == UINT32_MAX) {
                // Points are numbered in the order in which the file first names their position.
                table[i] = uint32_t(firstVertexOfPoint.size());
                firstVertexOfPoint.push_back(uint32_t(v));
                break;
            }
            // A NaN coordinate equals nothing, so a vertex with one becomes a point of its own.
            const Vector3& q = records.positions[firstVertexOfPoint[table[i]]];
            if (q.x == p.x && q.y == p.y && q.z == p.z)
                break;
        }
        pointOf[v] = table[i];
    }
    const size_t corners = records.corners.size();
    topology.vertexOf.resize(corners);
    for (size_t c = 0; c < corners; ++c)
        topology.vertexOf[c] = pointOf[records.corners[c]];
    topology.vertexCount = uint32_t(firstVertexOfPoint.size());
    // Counts go one place too far right, so that the running sum turns them into starts: counts 2,
    // 0, 3 become 0, 2, 2, 5. The ring of point v then runs from ringStart[v] up to, not
    // including, ringStart[v + 1].
    topology.ringStart.assign(size_t(topology.vertexCount) + 1, 0);
    for (size_t t = 0; t < corners / 3; ++t) {
        if (!collapsed(topology, t))
            for (int k = 0; k < 3; ++k)
                ++topology.ringStart[topology.vertexOf[t * 3 + k] + 1];
    }
    for (size_t v = 0; v < topology.vertexCount; ++v)
        topology.ringStart[v + 1] += topology.ringStart[v];
    topology.ring.resize(topology.ringStart.back());
    // A copy of the starts serves as the write positions, which move on while ringStart stays as
    // it is.
    std::vector<uint32_t> fill(topology.ringStart.begin(), topology.ringStart.end() - 1);
    // Must skip the same triangles as the counting pass, or the entries would not fit their
    // ranges. An entry is a corner number, triangle * 3 + k, and going through the triangles in
    // order leaves each ring ascending.
    for (size_t t = 0; t < corners / 3; ++t) {
        if (!collapsed(topology, t))
            for (int k = 0; k < 3; ++k)
                topology.ring[fill[topology.vertexOf[t * 3 + k]]++] = uint32_t(t * 3 + k);
    }
    return topology;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: floorConvert MODEL DIR\n");
        return 2;
    }
    try {
        const std::string path = argv[1];
        Records records;
        {
            // The inner block frees the file's text before welding starts.
            const std::string bytes = readFile(path);
            // Only the path's ending decides; whatever is neither .ply nor .obj is read as STL.
            records = endsWith(path, ".ply") ? readPly(bytes) : endsWith(path, ".obj") ? readObj(bytes) : readStl(bytes);
        }
        const MeshTopology topology = weld(records);
        MeshData mesh;
        const size_t corners = records.corners.size();
        // The mesh is not indexed: each corner has its own position and colour, and only
        // `topology` knows which corners share a point.
        mesh.positions.resize(corners);
        mesh.colors.resize(corners);
        for (size_t c = 0; c < corners; ++c) {
            mesh.positions[c] = records.positions[records.corners[c]];
            mesh.colors[c] = records.colors.empty() ? records.uniform : records.colors[records.corners[c]];
        }
        // Frees the records, which are no longer needed now that the mesh and the topology hold
        // what the later steps use.
        records = Records();
        const StartView view = startView();
        fitToView(mesh, UpAxis::y, view);
        // Every triangle shows the side the file winds clockwise: the
        // viewer's, with the file's winding kept.
        const std::vector<uint8_t> sides(corners / 3, 0);
        // Reads the mesh's positions and so comes after the fit. The topology made before it still
        // serves, as weld fills it with corner and point numbers, not coordinates.
        const SmoothNormals smooth(mesh.positions, topology, sides, ConvertOptions().creaseDegrees);
        const Vector3 light = lightDirection(view);
        mesh.normals.resize(corners);
        for (size_t c = 0; c < corners; ++c) {
            // Corner 7, for example, is corner 1 of triangle 2. The normal has to be set before
            // shadeColor reads it to shade the colour in place.
            mesh.normals[c] = smooth.at(c / 3, int(c % 3));
            shadeColor(mesh.colors[c], mesh.normals[c], light);
        }
        writeMesh(argv[2], mesh);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "floorConvert: %s\n", error.what());
        return 1;
    }
    return 0;
}
