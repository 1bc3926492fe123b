// The models of the conversion tests: Debian's assimp-testmodels, the npm
// packages bunny and teapot, and a mirrored-node fixture made here. Both the
// conversion tests and the Windows build's same-bytes test go through them.
#pragma once

#include <ostream>
#include <string>
#include <utility>

#include "tests/support/tempFolder.h"

enum class Source { assimpModels, npmModels, mirroredBoxes };

struct ModelCase {
    const char* label;
    Source source;
    const char* path;     // inside the source's folder
    long triangles;       // in the source; -1: read from the npm fixture's count file
    bool render;          // a solid worth looking at
};

// Test names carry the case, not its bytes.
inline void PrintTo(const ModelCase& value, std::ostream* out) { *out << value.label; }

// Triangle counts come from the files themselves: OBJ and OFF sum (corners - 2)
// over their faces (Cube.off's quads wind counter-clockwise seen from
// outside, checked by hand), the ascii STL counts its facets, the binary STL's header
// holds the count, the PLY cubes have 6 quads or 12 triangles, the glTF box
// 36 indices; the engine sums its triangle primitives' index counts over
// every node of its scene.
inline const ModelCase kConversionModels[] = {
    {"ObjWithMtl", Source::assimpModels, "OBJ/spider.obj", 1368, true},
    {"PlyAscii", Source::assimpModels, "PLY/cube.ply", 12, true},
    {"PlyBinary", Source::assimpModels, "PLY/cube_binary.ply", 12, true},
    {"PlyFloatColours", Source::assimpModels, "PLY/float-color.ply", 1, false},
    {"StlAscii", Source::assimpModels, "STL/Spider_ascii.stl", 1368, true},
    {"StlBinary", Source::assimpModels, "STL/Spider_binary.stl", 1368, true},
    {"Gltf", Source::assimpModels, "glTF2/BoxTextured-glTF/BoxTextured.gltf", 12, true},
    {"Glb", Source::assimpModels, "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", 12, true},
    {"GlbNodeTree", Source::assimpModels, "glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb", 121496, true},
    {"Off", Source::assimpModels, "OFF/Cube.off", 12, true},
    {"NpmBunny", Source::npmModels, "bunny", -1, true},
    {"NpmTeapot", Source::npmModels, "teapot", -1, true},
    {"MirroredNode", Source::mirroredBoxes, "boxes.gltf", 24, true},
};

// The model's path and its triangle count; the mirrored boxes are written
// into `inputs` first.
std::pair<std::string, long> locateModel(const ModelCase& model, const TempFolder& inputs);
