// Writes a benchmark mesh of a given vertex count: a finely tessellated
// sphere in front of the start camera, so that most of the view is covered
// and about half of the triangles (the near side, counter-clockwise on
// screen) are culled while the far side's inner face is drawn.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mesh/meshFiles.h"
#include "mesh/meshTypes.h"

namespace {

struct Vec {
    double x, y, z;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// The start camera's eye and view direction (yaw -4.050008, sin pitch of
// -87.81251), and how far ahead the sphere sits; its radius fills the
// 60 degree vertical field of view and nearly all of the width.
const Vec kEye{982.6245, 24.0, -2327.377};
constexpr double kDistance = 1000;
constexpr double kRadius = 600;

Vec viewDirection()
{
    const double yaw = static_cast<float>(-4.050008);
    const double pitch = static_cast<float>(-87.81251);
    Vec d{std::cos(yaw), std::sin(pitch), std::sin(yaw)};
    return d * (1 / std::sqrt(dot(d, d)));
}

class Writer {
public:
    Writer(const std::string& folder)
    {
        for (int i = 0; i < 3; ++i) {
            const char* names[] = {kVerticesFile, kNormalsFile, kColorsFile};
            paths_[i] = folder + "/" + names[i] + ".part";
            files_[i] = std::fopen(paths_[i].c_str(), "wb");
            if (files_[i] == nullptr) {
                std::perror(paths_[i].c_str());
                std::exit(1);
            }
        }
    }

    void vertex(Vec position, Vec normal, Color4 colour)
    {
        positions_.push_back({float(position.x), float(position.y), float(position.z)});
        normals_.push_back({float(normal.x), float(normal.y), float(normal.z)});
        colours_.push_back(colour);
        if (positions_.size() == kChunk)
            flush();
    }

    void finish()
    {
        flush();
        for (int i = 0; i < 3; ++i) {
            if (std::fclose(files_[i]) != 0) {
                std::perror(paths_[i].c_str());
                std::exit(1);
            }
            const std::string final = paths_[i].substr(0, paths_[i].size() - 5);
            if (std::rename(paths_[i].c_str(), final.c_str()) != 0) {
                std::perror(final.c_str());
                std::exit(1);
            }
        }
    }

private:
    static constexpr size_t kChunk = 1 << 16;

    template <class T>
    void put(int i, const std::vector<T>& records)
    {
        if (std::fwrite(records.data(), sizeof(T), records.size(), files_[i]) != records.size()) {
            std::perror(paths_[i].c_str());
            std::exit(1);
        }
    }

    void flush()
    {
        put(0, positions_);
        put(1, normals_);
        put(2, colours_);
        positions_.clear();
        normals_.clear();
        colours_.clear();
    }

    std::string paths_[3];
    std::FILE* files_[3] = {};
    std::vector<Vector3> positions_;
    std::vector<Vector3> normals_;
    std::vector<Color4> colours_;
};

Vec onSphere(double theta, double phi)
{
    return {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
}

Color4 colourAt(double theta, double phi)
{
    return {float(0.5 + 0.5 * std::cos(3 * phi)), float(theta / M_PI), float(0.5 + 0.5 * std::sin(5 * theta)), 1};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: makeBenchMesh FOLDER VERTEX_COUNT\n");
        return 2;
    }
    const long long vertexCount = std::atoll(argv[2]);
    if (vertexCount < 3 || vertexCount % 3 != 0) {
        std::fprintf(stderr, "makeBenchMesh: %s: the vertex count must be a positive multiple of 3\n", argv[2]);
        return 2;
    }
    const long long triangles = vertexCount / 3;
    // stacks x (2 stacks) quads of two triangles; the last quads beyond the
    // count, near the bottom pole, are left out.
    const long long stacks = static_cast<long long>(std::ceil(std::sqrt(triangles / 4.0)));
    const long long slices = 2 * stacks;
    const Vec centre = kEye + viewDirection() * kDistance;

    Writer writer(argv[1]);
    long long written = 0;
    auto emit = [&](double t0, double p0, double t1, double p1, double t2, double p2) {
        Vec a = onSphere(t0, p0), b = onSphere(t1, p1), c = onSphere(t2, p2);
        double ta = t0, pa = p0, tb = t1, pb = p1, tc = t2, pc = p2;
        // Outward faces wound counter-clockwise seen from outside.
        if (dot(cross(b - a, c - a), a + b + c) < 0) {
            std::swap(b, c);
            std::swap(tb, tc);
            std::swap(pb, pc);
        }
        writer.vertex(centre + a * kRadius, a, colourAt(ta, pa));
        writer.vertex(centre + b * kRadius, b, colourAt(tb, pb));
        writer.vertex(centre + c * kRadius, c, colourAt(tc, pc));
        ++written;
    };
    for (long long i = 0; i < stacks && written < triangles; ++i) {
        const double t0 = M_PI * i / stacks, t1 = M_PI * (i + 1) / stacks;
        for (long long j = 0; j < slices && written < triangles; ++j) {
            const double p0 = 2 * M_PI * j / slices, p1 = 2 * M_PI * (j + 1) / slices;
            emit(t0, p0, t1, p0, t1, p1);
            if (written < triangles)
                emit(t0, p0, t1, p1, t0, p1);
        }
    }
    writer.finish();
    return 0;
}
