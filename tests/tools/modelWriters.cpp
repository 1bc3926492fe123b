// The tests' own small models.
#include "tests/tools/modelWriters.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

std::vector<Triangle> cubeTriangles()
{
    const float c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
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
        const double polar = pi * ring / rings, azimuth = 2 * pi * (segment % segments) / segments;
        if (ring == 0 || ring == rings)
            return std::array<float, 3>{0, 0, ring == 0 ? 1.0f : -1.0f};
        return std::array<float, 3>{float(std::sin(polar) * std::cos(azimuth)),
                                    float(std::sin(polar) * std::sin(azimuth)), float(std::cos(polar))};
    };
    std::vector<Triangle> triangles;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const auto a = point(r, s), b = point(r + 1, s), c = point(r + 1, s + 1), d = point(r, s + 1);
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
    std::memcpy(bytes.data(), header.data(), std::min<size_t>(header.size(), 80));
    const uint32_t count = uint32_t(triangles.size());
    bytes.append(reinterpret_cast<const char*>(&count), 4);
    for (const Triangle& t : triangles) {
        const float* a = t[0].data();
        const float* b = t[1].data();
        const float* c = t[2].data();
        const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
        const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const float normal[3] = {float(n[0] / length), float(n[1] / length), float(n[2] / length)};
        bytes.append(reinterpret_cast<const char*>(normal), 12);
        for (const auto& corner : t)
            bytes.append(reinterpret_cast<const char*>(corner.data()), 12);
        bytes.append(2, '\0');
    }
    return bytes;
}

std::string objText(const std::vector<Triangle>& triangles)
{
    std::string obj;
    char line[128];
    for (const Triangle& t : triangles) {
        for (const auto& corner : t) {
            std::snprintf(line, sizeof(line), "v %.9g %.9g %.9g\n", corner[0], corner[1], corner[2]);
            obj += line;
        }
    }
    for (size_t i = 0; i < triangles.size(); ++i)
        obj += "f " + std::to_string(3 * i + 1) + " " + std::to_string(3 * i + 2) + " " + std::to_string(3 * i + 3) + "\n";
    return obj;
}
