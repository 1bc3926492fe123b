// A flat grid written as a binary PLY or a binary STL.
#include "tests/tools/gridModel.h"

#include <cstdint>
#include <fstream>

// The path's ending picks the format: ".ply" gets shared vertices and faces that index them,
// anything else an STL that repeats its corners. One loop makes the triangles for both, so order
// and winding match.
void writeGrid(const std::string& path, int side)
{
    std::ofstream out(path, std::ios::binary);
    // Raw memory goes out, so each value's type must have exactly the width the format declares.
    auto put = [&out](const auto& value) { out.write(reinterpret_cast<const char*>(&value), sizeof(value)); };
    const int vertices = (side + 1) * (side + 1);
    const bool ply = path.size() > 4 && path.compare(path.size() - 4, 4, ".ply") == 0;
    if (ply) {
        out << "ply\nformat binary_little_endian 1.0\nelement vertex " << vertices
            << "\nproperty float x\nproperty float y\nproperty float z\nelement face " << 2 * side * side
            << "\nproperty list uchar int vertex_indices\nend_header\n";
        // Row by row: with side 2, vertex 5 is (2, 1). The STL branch below decodes corners by the
        // same rule.
        for (int i = 0; i < vertices; ++i) {
            const float corner[3] = {float(i % (side + 1)), float(i / (side + 1)), 0};
            put(corner);
        }
    } else {
        // Blank, since many readers take a leading "solid" for ascii STL.
        out << std::string(80, ' ');
        put(uint32_t(2 * side * side));
    }
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            const int32_t a = r * (side + 1) + c;
            // Side 2, first cell: 0 1 4 and 0 4 3, both counter-clockwise seen from +z.
            const int32_t triangles[2][3] = {{a, a + 1, a + side + 2}, {a, a + side + 2, a + side + 1}};
            for (const auto& triangle : triangles) {
                if (ply) {
                    out.put(3);
                    put(triangle);
                    continue;
                }
                const float normal[3] = {0, 0, 1};
                put(normal);
                for (const int32_t corner : triangle) {
                    const float point[3] = {float(corner % (side + 1)), float(corner / (side + 1)), 0};
                    put(point);
                }
                // The attribute count closes the 50-byte record.
                put(uint16_t(0));
            }
        }
    }
}
