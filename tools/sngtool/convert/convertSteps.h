// The conversion proper: an imported soup becomes the viewer's mesh. It
// computes on the model's numbers, so it runs in the conversion's confined
// child (convertChild.cpp); benchmarks and fuzzers run it in process.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/sngtool/convert/convertOptions.h"
#include "tools/sngtool/convert/importScene.h"
#include "tools/sngtool/shared/progressBar.h"
#include "tools/sngtool/convert/shownMesh.h"

struct Conversion {
    ShownMesh mesh;
    std::vector<std::string> notes;  // warnings and remarks for the user, one line each
    size_t turned = 0;   // triangles shown from the side the file winds clockwise
    size_t doubled = 0;  // triangles written twice, once for each side
};

// `scene`, read from `input`, becomes the viewer's mesh: oriented so it
// shows its outside, fitted, normals filled, shaded and wound for the viewer
// as `options` say, the last two as its arrays are made (shownMesh.h).
// Moves `progress` from 0.7 up to 0.9.
Conversion convertImported(const std::string& input, ImportedScene scene, const ConvertOptions& options,
                           ProgressBar& progress);
