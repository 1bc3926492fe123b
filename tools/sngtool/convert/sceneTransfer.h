// Hands an imported scene from the confined child to its parent as plain
// arrays, read straight into the parent's vectors.
#pragma once

#include "platform/process.h"
#include "tools/sngtool/convert/importScene.h"

void sendScene(platform::ParentLink& parent, ImportedScene& scene);

// Throws ToolError naming `path` when what arrives is no consistent soup: a
// child that was taken over may send anything.
ImportedScene receiveScene(platform::ChildLink& child, const std::string& path);
