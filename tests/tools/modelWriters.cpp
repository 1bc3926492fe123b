// The tests' own small models.
#include "tests/tools/modelWriters.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Builds small meshes as bare triangle lists and serialises such lists to STL, OBJ, OFF and PLY in
// memory. The shape builders wind their triangles counter-clockwise from outside, and the STL
// writer derives its normals from that winding. No writer merges corners: triangle i owns corners
// 3i to 3i+2, so the text and PLY writers must emit corners in list order for their computed face
// indices to match. Nothing is shared between calls.
std::vector<Triangle> cubeTriangles()
{
    const float c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    // Each quad runs counter-clockwise from outside. For 0, 3, 2 the edges (0,1,0) and (1,1,0)
    // cross to (0,0,-1), which points out of the bottom.
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3}, {1, 2, 6, 5}, {0, 1, 5, 4}, {3, 7, 6, 2}};
    std::vector<Triangle> triangles;
    auto corner = [&](int i) { return std::array<float, 3>{c[i][0], c[i][1], c[i][2]}; };
    for (const auto& q : quads) {
        triangles.push_back({corner(q[0]), corner(q[1]), corner(q[2])});
        triangles.push_back({corner(q[0]), corner(q[2]), corner(q[3])});
    }
    return triangles;
}

std::vector<Triangle> sphereTriangles(int rings, int segments)
{
    const double pi = 3.14159265358979323846;
    auto point = [&](int ring, int segment) {
        // The modulo sends the closing column back to azimuth 0, so both sides of the seam get
        // bit-identical points.
        const double polar = pi * ring / rings, azimuth = 2 * pi * (segment % segments) / segments;
        // Poles are set exactly, since the sine of the rounded pi isn't zero and each segment
        // would get a slightly different south pole.
        if (ring == 0 || ring == rings)
            return std::array<float, 3>{0, 0, ring == 0 ? 1.0f : -1.0f};
        return std::array<float, 3>{float(std::sin(polar) * std::cos(azimuth)),
                                    float(std::sin(polar) * std::sin(azimuth)), float(std::cos(polar))};
    };
    std::vector<Triangle> triangles;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const auto a = point(r, s), b = point(r + 1, s), c = point(r + 1, s + 1), d = point(r, s + 1);
            // In the first band a and d are both the pole, and in the last b and c are, so the
            // triangle without area is skipped. Six rings of 8 segments give 2 * 8 * 5 = 80
            // triangles.
            if (r != 0)
                triangles.push_back({a, b, d});
            if (r != rings - 1)
                triangles.push_back({d, b, c});
        }
    }
    return triangles;
}

std::string binaryStl(const std::vector<Triangle>& triangles, const std::string& header)
{
    std::string bytes(80, '\0');
    // A longer header is cut at 80 bytes and a shorter one keeps its zero padding, so the count
    // always starts at byte 80.
    std::memcpy(bytes.data(), header.data(), std::min<size_t>(header.size(), 80));
    const uint32_t count = uint32_t(triangles.size());
    bytes.append(reinterpret_cast<const char*>(&count), 4);
    for (const Triangle& t : triangles) {
        const float* a = t[0].data();
        const float* b = t[1].data();
        const float* c = t[2].data();
        // Widened before subtracting, so only the finished normal is rounded to float.
        const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
        const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const float normal[3] = {float(n[0] / length), float(n[1] / length), float(n[2] / length)};
        bytes.append(reinterpret_cast<const char*>(normal), 12);
        for (const auto& corner : t)
            bytes.append(reinterpret_cast<const char*>(corner.data()), 12);
        // Completes a 50-byte record (12 + 36 + 2), so facet k starts at byte 84 + 50k.
        bytes.append(2, '\0');
    }
    return bytes;
}

namespace {

// The corners one a line, each after `prefix`, in the fewest decimals that
// read back as the same floats.
std::string cornerLines(const std::vector<Triangle>& triangles, const char* prefix)
{
    std::string text;
    char line[128];
    for (const Triangle& t : triangles) {
        for (const auto& corner : t) {
            std::snprintf(line, sizeof(line), "%s%.9g %.9g %.9g\n", prefix, corner[0], corner[1], corner[2]);
            text += line;
        }
    }
    return text;
}

// "3 A B C" a triangle, the corners numbered from 0 in order.
std::string indexedFaces(const std::vector<Triangle>& triangles)
{
    std::string text;
    for (size_t i = 0; i < triangles.size(); ++i)
        text += "3 " + std::to_string(3 * i) + " " + std::to_string(3 * i + 1) + " " + std::to_string(3 * i + 2) + "\n";
    return text;
}

// Takes the triangle count and declares three times as many vertices: 12 triangles give 36.
std::string plyHeader(const std::string& format, size_t triangles)
{
    return "ply\nformat " + format + " 1.0\nelement vertex " + std::to_string(3 * triangles) +
           "\nproperty float x\nproperty float y\nproperty float z\nelement face " + std::to_string(triangles) +
           "\nproperty list uchar int vertex_indices\nend_header\n";
}

// The type of the argument decides how many bytes are written, in the machine's own byte order.
template <class T>
void append(std::string& bytes, T value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

}  // namespace

std::string objText(const std::vector<Triangle>& triangles)
{
    std::string obj = cornerLines(triangles, "v ");
    // OBJ counts vertices from 1, so the second triangle is "f 4 5 6" where indexedFaces gives "3
    // 3 4 5".
    for (size_t i = 0; i < triangles.size(); ++i)
        obj += "f " + std::to_string(3 * i + 1) + " " + std::to_string(3 * i + 2) + " " + std::to_string(3 * i + 3) + "\n";
    return obj;
}

std::string offText(const std::vector<Triangle>& triangles)
{
    return "OFF\n" + std::to_string(3 * triangles.size()) + " " + std::to_string(triangles.size()) + " 0\n" +
           cornerLines(triangles, "") + indexedFaces(triangles);
}

std::string asciiPly(const std::vector<Triangle>& triangles)
{
    return plyHeader("ascii", triangles.size()) + cornerLines(triangles, "") + indexedFaces(triangles);
}

std::string binaryPly(const std::vector<Triangle>& triangles)
{
    std::string bytes = plyHeader("binary_little_endian", triangles.size());
    for (const Triangle& t : triangles)
        for (const auto& corner : t)
            for (const float coordinate : corner)
                append(bytes, coordinate);
    for (size_t i = 0; i < triangles.size(); ++i) {
        // The casts match the header's "list uchar int": one byte, then three of four bytes, 13 a
        // face. A plain 3 would write four bytes and shift everything after it.
        append(bytes, uint8_t(3));
        for (int k = 0; k < 3; ++k)
            append(bytes, int32_t(3 * i + k));
    }
    return bytes;
}
