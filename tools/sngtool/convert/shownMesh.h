// The converted mesh as it is kept, and the viewer's three arrays made from
// it a piece at a time: a triangle's corners in the viewer's order,
// doubled where it shows both sides, colours shaded. The arrays are never
// held whole, only the pieces on their way out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "mesh/meshTypes.h"
#include "tools/sngtool/shared/writeMesh.h"

struct ShownMesh {
    std::vector<Vector3> positions;  // one a vertex, placed for the viewer
    std::vector<Color4> colors;      // one a vertex; empty when every vertex has `uniformColor`
    Color4 uniformColor{1, 1, 1, 1};
    std::vector<uint32_t> corners;   // three a triangle, in the file's order
    std::vector<Vector3> normals;    // one a corner, toward its triangle's visible side
    std::vector<uint8_t> sides;      // one a triangle, orientSurface's flags
    size_t doubled = 0;              // triangles shown from both sides
    bool shade = false;              // whether the colours get the light
    Vector3 towardLight{0, 0, 0};

    // The vertices of each of the viewer's arrays.
    uint64_t vertexCount() const { return corners.size() + 3 * uint64_t(doubled); }
};

// Makes the viewer's arrays from a mesh a piece of at most 8 MB at a time.
// It takes the memory for its pieces when it is made, so a conversion that
// runs out of memory does so before it starts to hand the arrays on.
class PieceMaker {
public:
    explicit PieceMaker(const ShownMesh& mesh);

    // Hands on the arrays a run of triangles at a time, so that the three
    // files can be written side by side: for each run, `run(vertices)` with
    // the vertices the run takes in each array, then take(file, bytes, count)
    // with its piece of each array in the order of kMeshFiles. The bytes are
    // good until `take` returns. The pieces are made on the worker threads.
    using Run = std::function<void(size_t vertices)>;
    using Take = std::function<void(size_t file, const char* bytes, size_t count)>;
    void each(const Run& run, const Take& take);

private:
    const ShownMesh& mesh_;
    std::vector<char> piece_;
    std::vector<size_t> chunkStart_;  // where each chunk's vertices start within its piece
};

// The viewer's three arrays whole: for the page, which hands them on so.
MeshData shownArrays(const ShownMesh& mesh);
