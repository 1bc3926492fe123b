// Writes the conversion benchmark's model: a coloured, bumpy, closed sphere
// as a binary PLY without normals, so the converter computes smooth ones.
// The same bytes every time.
//
// Run: build/bench/makeSphereModel FILE [TRIANGLES]   (bench/run does)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

// A grid of columns x rows quads over the sphere, the poles included; rows
// are half the columns, so the quads are about square at the equator.
void writePly(const char* path, long triangles)
{
    const int rows = std::max(2, int(std::sqrt(triangles / 4.0)));
    const int columns = 2 * rows;
    std::ofstream out(path, std::ios::binary);
    // The poles are one vertex each, so the sphere is closed.
    const long vertices = 2 + long(rows - 1) * columns;
    const long faces = 2L * columns * (rows - 1);
    out << "ply\nformat binary_little_endian 1.0\n"
        << "element vertex " << vertices << "\n"
        << "property float x\nproperty float y\nproperty float z\n"
        << "property uchar red\nproperty uchar green\nproperty uchar blue\n"
        << "element face " << faces << "\n"
        << "property list uchar int vertex_indices\nend_header\n";
    auto vertex = [&](double theta, double phi, int r, int c) {
        const double radius = 1 + 0.05 * std::sin(12 * phi) * std::sin(9 * theta);
        const float p[3] = {float(radius * std::sin(theta) * std::cos(phi)), float(radius * std::cos(theta)),
                            float(radius * std::sin(theta) * std::sin(phi))};
        const uint8_t rgb[3] = {uint8_t(c * 255 / columns), uint8_t(r * 255 / rows), 128};
        out.write(reinterpret_cast<const char*>(p), sizeof(p));
        out.write(reinterpret_cast<const char*>(rgb), sizeof(rgb));
    };
    vertex(0, 0, 0, 0);
    for (int r = 1; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            vertex(M_PI * r / rows, 2 * M_PI * c / columns, r, c);
    }
    vertex(M_PI, 0, rows, 0);
    // Vertex numbers: 0 the north pole, then ring r (1 to rows - 1) from
    // 1 + (r - 1) * columns, the south pole last.
    const int32_t south = int32_t(vertices - 1);
    auto ring = [&](int r, int c) { return int32_t(1 + (r - 1) * columns + (c % columns)); };
    auto face = [&](int32_t a, int32_t b, int32_t d) {
        const uint8_t three = 3;
        const int32_t t[3] = {a, b, d};
        out.write(reinterpret_cast<const char*>(&three), 1);
        out.write(reinterpret_cast<const char*>(t), sizeof(t));
    };
    // Counter-clockwise seen from outside.
    for (int c = 0; c < columns; ++c) {
        face(0, ring(1, c + 1), ring(1, c));
        face(south, ring(rows - 1, c), ring(rows - 1, c + 1));
    }
    for (int r = 1; r + 1 < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            face(ring(r, c), ring(r, c + 1), ring(r + 1, c + 1));
            face(ring(r, c), ring(r + 1, c + 1), ring(r + 1, c));
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: makeSphereModel FILE [TRIANGLES]\n");
        return 2;
    }
    writePly(argv[1], argc > 2 ? std::atol(argv[2]) : 4000000);
    return 0;
}
