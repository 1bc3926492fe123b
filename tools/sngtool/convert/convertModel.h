// The whole conversion of a model file into the viewer's mesh, and the
// `convert` command.
#pragma once

#include <string>
#include <vector>

#include "tools/sngtool/commands.h"
#include "tools/sngtool/convert/convertOptions.h"
#include "tools/sngtool/convert/importScene.h"
#include "tools/sngtool/shared/progressBar.h"
#include "tools/sngtool/shared/writeMesh.h"

struct Conversion {
    MeshData mesh;
    std::vector<std::string> notes;  // warnings and remarks for the user, one line each
    size_t turned = 0;   // triangles shown from the side the file winds clockwise
    size_t doubled = 0;  // triangles written twice, once for each side
};

// Reads `input` and returns the mesh as the viewer should get it: oriented
// so it shows its outside, fitted, normals filled, shaded and wound for the
// viewer as `options` say. Moves
// `progress` up to 0.9. Throws ToolError.
Conversion convertModel(const std::string& input, const ConvertOptions& options, ProgressBar& progress);

// The steps of convertModel after reading: `scene`, read from `input`,
// becomes the viewer's mesh. Moves `progress` from 0.7 up to 0.9.
Conversion convertImported(const std::string& input, ImportedScene scene, const ConvertOptions& options,
                           ProgressBar& progress);

// A progress bar for converting `input`, shown when it is large and stderr
// is a terminal.
ProgressBar conversionProgress(const std::string& input);

// Prints the notes on stderr, each line starting with the command's name.
void printNotes(const char* commandName, const std::vector<std::string>& notes);

// Throws ToolError unless `folder` is an existing folder.
void checkOutputFolder(const std::string& folder);

int convertCommand(const Arguments& arguments);
