// Where the conversion tests' models come from.
#include "tests/tools/conversionModels.h"

#include <cstdint>
#include <fstream>

#include "tests/tools/toolRunner.h"

namespace {

// A unit box wound counter-clockwise seen from outside, placed twice: once
// moved, once moved and mirrored in x (a node scale of -1).
void writeMirroredBoxes(const TempFolder& folder)
{
    const float corners[8][3] = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}, {-.5f, .5f, -.5f},
                                 {-.5f, -.5f, .5f},  {.5f, -.5f, .5f},  {.5f, .5f, .5f},  {-.5f, .5f, .5f}};
    // Two triangles a face. The first, 0 2 1, lies in the z = -0.5 face and its normal points to
    // -z, away from the box.
    const uint16_t indices[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 4, 7, 0, 7, 3,
                                  1, 2, 6, 1, 6, 5, 0, 1, 5, 0, 5, 4, 3, 7, 6, 3, 6, 2};
    // Positions fill bytes 0 to 95 (8 * 3 floats) and indices the next 72 (36 * 2), the offsets
    // and the total of 168 that the glTF text states; a change to either array must be made there
    // too.
    std::string buffer(reinterpret_cast<const char*>(corners), sizeof(corners));
    buffer.append(reinterpret_cast<const char*>(indices), sizeof(indices));
    writeBytes(folder / "boxes.bin", buffer);
    // The boxes span x from -2 to -1 and from 1 to 2. The scale of -1 turns the second one's
    // winding inside out unless the reader corrects for it.
    writeBytes(folder / "boxes.gltf", R"({
  "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0, 1]}],
  "nodes": [{"mesh": 0, "translation": [-1.5, 0, 0]},
            {"mesh": 0, "translation": [1.5, 0, 0], "scale": [-1, 1, 1]}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
  "buffers": [{"uri": "boxes.bin", "byteLength": 168}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 96, "target": 34962},
                  {"buffer": 0, "byteOffset": 96, "byteLength": 72, "target": 34963}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 8, "type": "VEC3",
                 "min": [-0.5, -0.5, -0.5], "max": [0.5, 0.5, 0.5]},
                {"bufferView": 1, "componentType": 5123, "count": 36, "type": "SCALAR"}]
})");
}

}  // namespace

std::pair<std::string, long> locateModel(const ModelCase& model, const TempFolder& inputs)
{
    switch (model.source) {
    case Source::assimpModels:
        return {std::string(ASSIMP_MODELS) + "/" + model.path, model.triangles};
    case Source::npmModels: {
        const std::string base = std::string(NPM_MODELS) + "/" + model.path;
        std::ifstream count(base + ".triangles");
        long triangles = -1;
        // Without a readable count file the extraction does nothing and the count stays -1, which
        // no real model has.
        count >> triangles;
        return {base + ".obj", triangles};
    }
    case Source::mirroredBoxes:
        writeMirroredBoxes(inputs);
        return {inputs / model.path, model.triangles};
    }
    // Reached only by a value that is none of the enumerators; gives an empty path and a count of
    // 0.
    return {};
}
