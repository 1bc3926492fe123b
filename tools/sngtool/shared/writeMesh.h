// Writes a mesh as the viewer's three files, all or nothing: from arrays in
// memory (the demo scene), or piece by piece as they arrive (a conversion's
// child hands them back).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mesh/meshFiles.h"
#include "mesh/meshTypes.h"

struct MeshData {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;  // one a position
    std::vector<Color4> colors;    // one a position
};

// The viewer's three files in the order they are written and handed back:
// each one's name and the bytes a vertex takes in it.
struct MeshFile {
    const char* name;
    size_t vertexBytes;
};
inline const std::array<MeshFile, 3> kMeshFiles = {{
    {kVerticesFile, sizeof(Vector3)},
    {kNormalsFile, sizeof(Vector3)},
    {kColorsFile, sizeof(Color4)},
}};

// The arrays of `mesh` as bytes, in the order of kMeshFiles.
struct MeshBytes {
    const char* data;
    size_t bytes;
};
std::array<MeshBytes, 3> meshBytes(const MeshData& mesh);

// Writes Vertices.sng, Normals.sng and Colors.sng into a folder, each to a
// temporary name first; commit() renames the three into place only once all
// are complete, so a failure leaves the mesh that was there intact. Every
// failure throws ToolError naming the file and the reason.
class MeshWriter {
public:
    // Makes the three temporary files for a mesh of `vertices` vertices.
    // Refuses more vertices than the viewer can load.
    MeshWriter(const std::string& folder, uint64_t vertices);
    // Removes the temporary files unless they were committed.
    ~MeshWriter();
    MeshWriter(const MeshWriter&) = delete;
    MeshWriter& operator=(const MeshWriter&) = delete;

    // Appends `bytes` to the file kMeshFiles[file]; never more than the mesh
    // holds for it.
    void write(size_t file, const void* data, size_t bytes);
    // Puts the three files in place; each must be whole.
    void commit();

private:
    struct Part;
    void removeTemporaries();

    std::string folder_;
    uint64_t vertices_;
    std::vector<std::unique_ptr<Part>> parts_;
};

// Writes `mesh`, whose three arrays must be as long, with a MeshWriter.
void writeMesh(const std::string& folder, const MeshData& mesh);
