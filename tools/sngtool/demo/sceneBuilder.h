// Collects the default scene's triangles with their lighting baked into the
// colours: the viewer draws with lighting off, so relief shows only if the
// colours carry it.
#pragma once

#include "tools/sngtool/demo/demoMath.h"
#include "tools/sngtool/shared/writeMesh.h"

// One corner of a triangle: where it is, which way its surface faces
// (outwards, unit length), its unlit colour and how much sun reaches it.
struct Corner {
    V3 position;
    V3 normal;
    V3 albedo;
    double sunlight = 1;  // 0 in shadow, 1 in full sun
};

class SceneBuilder {
public:
    explicit SceneBuilder(V3 towardsSun) : towardsSun_(normalized(towardsSun)) {}

    // Adds the triangle wound so that it appears clockwise from the side its
    // normals face: the viewer culls counter-clockwise faces.
    void addTriangle(const Corner& a, const Corner& b, const Corner& c);
    // a, b, c, d in order around the rim, either direction.
    void addQuad(const Corner& a, const Corner& b, const Corner& c, const Corner& d);

    void reserve(size_t triangles);
    size_t vertexCount() const { return mesh_.positions.size(); }
    MeshData take() { return std::move(mesh_); }

private:
    void emit(const Corner& corner);

    V3 towardsSun_;
    MeshData mesh_;
};
