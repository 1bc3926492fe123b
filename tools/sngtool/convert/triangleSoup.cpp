// Face normals and winding reversal.
#include "tools/sngtool/convert/triangleSoup.h"

#include <cmath>
#include <utility>

Vector3 faceNormal(const Vector3& a, const Vector3& b, const Vector3& c)
{
    // Widening to double before subtracting keeps the products and squares below within range for
    // any finite float corners. With a at the origin, b (2,0,0) and c (0,3,0), the cross product
    // is (0,0,6), giving (0,0,1).
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
    const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Written as a negation so that a NaN length also gives zero.
    if (!(length > 0) || !std::isfinite(length))
        return {0, 0, 0};
    return {float(nx / length), float(ny / length), float(nz / length)};
}

void fillFaceNormals(MeshData& mesh, bool all)
{
    auto isZero = [](const Vector3& n) { return n.x == 0 && n.y == 0 && n.z == 0; };
    for (size_t i = 0; i + 2 < mesh.positions.size(); i += 3) {
        Vector3* normals = &mesh.normals[i];
        if (!all && !isZero(normals[0]) && !isZero(normals[1]) && !isZero(normals[2]))
            continue;
        const Vector3 n = faceNormal(mesh.positions[i], mesh.positions[i + 1], mesh.positions[i + 2]);
        for (int c = 0; c < 3; ++c) {
            // A degenerate triangle writes zero here, so with `all` it loses even the normals it
            // had.
            if (all || isZero(normals[c]))
                normals[c] = n;
        }
    }
}

// Turning (a, b, c) into (a, c, b) flips what faceNormal gives; stored normals move with their
// corners but keep their direction. Normals and colours must be as long as positions.
void reverseWinding(MeshData& mesh)
{
    for (size_t i = 0; i + 2 < mesh.positions.size(); i += 3) {
        std::swap(mesh.positions[i + 1], mesh.positions[i + 2]);
        std::swap(mesh.normals[i + 1], mesh.normals[i + 2]);
        std::swap(mesh.colors[i + 1], mesh.colors[i + 2]);
    }
}
