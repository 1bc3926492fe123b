// The `view` command and how it finds the viewer.
#pragma once

#include <string>

#include "tools/sngtool/commands.h"

// The sngview executable that belongs with this sngtool: beside it (an
// installed prefix) or two folders up (the build tree). Throws ToolError.
std::string findViewer();

int viewCommand(const Arguments& arguments);
