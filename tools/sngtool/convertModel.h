// The whole conversion of a model file into the viewer's mesh, and the
// `convert` command.
#pragma once

#include <string>

#include "tools/sngtool/commands.h"
#include "tools/sngtool/convertOptions.h"
#include "tools/sngtool/writeMesh.h"

// Reads `input` and returns the mesh as the viewer should get it: normals
// filled, fitted, shaded and wound for the viewer as `options` say. Warnings
// go to stderr, each line starting with `commandName`. Throws ToolError.
MeshData convertModel(const std::string& input, const ConvertOptions& options, const char* commandName);

// Throws ToolError unless `folder` is an existing folder.
void checkOutputFolder(const std::string& folder);

int convertCommand(const Arguments& arguments);
