// Each piece is a run of triangles, cut into chunks that threads fill side
// by side; a chunk's place in the piece comes from the triangles doubled
// before it.
#include "tools/sngtool/convert/shownMesh.h"

#include <algorithm>
#include <cstring>

#include "tools/sngtool/convert/bakeShading.h"
#include "tools/sngtool/convert/orientSurface.h"
#include "tools/sngtool/convert/parallelFor.h"

namespace {

constexpr size_t kChunk = 1 << 12;
// Triangles a piece: at most 8 MB of colours with every one doubled.
constexpr size_t kPieceTriangles = (size_t(8) << 20) / (6 * sizeof(Color4)) / kChunk * kChunk;

// The corner order (from the file's) of the copy of a triangle that shows
// its counter-clockwise side, or its clockwise side.
constexpr int kShowCounterClockwiseOrder[3] = {0, 2, 1};
constexpr int kShowClockwiseOrder[3] = {0, 1, 2};

Vector3 turned(const Vector3& n, bool back) { return back ? Vector3{-n.x, -n.y, -n.z} : n; }

// Writes the vertices of triangles [begin, end) from `bytes` on:
// value(corner, back) for each, `back` for the copy that shows the other
// side.
template <class T, class Value>
void fill(const ShownMesh& mesh, size_t begin, size_t end, char* bytes, const Value& value)
{
    const auto put = [&bytes](const T& v) {
        std::memcpy(bytes, &v, sizeof(T));
        bytes += sizeof(T);
    };
    for (size_t t = begin; t < end; ++t) {
        const bool ccw = mesh.sides[t] & kShowCounterClockwise;
        const int* order = ccw ? kShowCounterClockwiseOrder : kShowClockwiseOrder;
        for (int k = 0; k < 3; ++k)
            put(value(t * 3 + order[k], false));
        if (!(mesh.sides[t] & kShowBothSides))
            continue;
        const int* back = ccw ? kShowClockwiseOrder : kShowCounterClockwiseOrder;
        for (int k = 0; k < 3; ++k)
            put(value(t * 3 + back[k], true));
    }
}

// Fills array `file` for triangles [begin, end) into `bytes`.
void fillChunk(const ShownMesh& mesh, size_t file, size_t begin, size_t end, char* bytes)
{
    switch (file) {
    case 0:
        fill<Vector3>(mesh, begin, end, bytes,
                      [&](size_t corner, bool) { return mesh.positions[mesh.corners[corner]]; });
        break;
    case 1:
        fill<Vector3>(mesh, begin, end, bytes, [&](size_t corner, bool back) { return turned(mesh.normals[corner], back); });
        break;
    default:
        fill<Color4>(mesh, begin, end, bytes, [&](size_t corner, bool back) {
            Color4 c = mesh.colors.empty() ? mesh.uniformColor : mesh.colors[mesh.corners[corner]];
            if (mesh.shade)
                shadeColor(c, turned(mesh.normals[corner], back), mesh.towardLight);
            return c;
        });
    }
}

// The vertices triangles [begin, end) take in each array.
size_t verticesOf(const ShownMesh& mesh, size_t begin, size_t end)
{
    size_t vertices = 3 * (end - begin);
    if (mesh.doubled > 0) {
        for (size_t t = begin; t < end; ++t)
            vertices += mesh.sides[t] & kShowBothSides ? 3 : 0;
    }
    return vertices;
}

}  // namespace

PieceMaker::PieceMaker(const ShownMesh& mesh) : mesh_(mesh)
{
    size_t mostVertexBytes = 0;
    for (const MeshFile& file : kMeshFiles)
        mostVertexBytes = std::max(mostVertexBytes, file.vertexBytes);
    const size_t pieceTriangles = std::min(mesh.sides.size(), kPieceTriangles);
    piece_.resize(pieceTriangles * (mesh.doubled > 0 ? 6 : 3) * mostVertexBytes);
    chunkStart_.reserve(kPieceTriangles / kChunk + 1);
}

void PieceMaker::each(const Run& run, const Take& take)
{
    const size_t triangles = mesh_.sides.size();
    for (size_t begin = 0; begin < triangles; begin += kPieceTriangles) {
        const size_t end = std::min(triangles, begin + kPieceTriangles);
        const size_t chunks = (end - begin + kChunk - 1) / kChunk;
        chunkStart_.assign(chunks + 1, 0);
        parallelFor(chunks, 1, [&](size_t first, size_t last) {
            for (size_t c = first; c < last; ++c)
                chunkStart_[c + 1] = verticesOf(mesh_, begin + c * kChunk, std::min(end, begin + (c + 1) * kChunk));
        });
        for (size_t c = 0; c < chunks; ++c)
            chunkStart_[c + 1] += chunkStart_[c];
        run(chunkStart_[chunks]);
        for (size_t file = 0; file < kMeshFiles.size(); ++file) {
            const size_t vertexBytes = kMeshFiles[file].vertexBytes;
            parallelFor(chunks, 1, [&](size_t first, size_t last) {
                for (size_t c = first; c < last; ++c)
                    fillChunk(mesh_, file, begin + c * kChunk, std::min(end, begin + (c + 1) * kChunk),
                              piece_.data() + chunkStart_[c] * vertexBytes);
            });
            take(file, piece_.data(), chunkStart_[chunks] * vertexBytes);
        }
    }
}

MeshData shownArrays(const ShownMesh& mesh)
{
    MeshData arrays;
    const size_t vertices = size_t(mesh.vertexCount());
    arrays.positions.reserve(vertices);
    arrays.normals.reserve(vertices);
    arrays.colors.reserve(vertices);
    PieceMaker(mesh).each([](size_t) {}, [&](size_t file, const char* bytes, size_t count) {
        const auto append = [&](auto& array) {
            const size_t had = array.size();
            array.resize(had + count / sizeof(array[0]));
            std::memcpy(array.data() + had, bytes, count);
        };
        if (file == 0)
            append(arrays.positions);
        else if (file == 1)
            append(arrays.normals);
        else
            append(arrays.colors);
    });
    return arrays;
}
