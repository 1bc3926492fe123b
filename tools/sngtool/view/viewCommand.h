// The `view` command and how it finds the viewer.
#pragma once

#include <string>

#include "tools/sngtool/commands.h"

// The sngview executable that belongs with this sngtool, links resolved:
// beside it or in ../lib/sngview (an installed prefix), or two folders up
// (the build tree). Throws ToolError.
std::string findViewer();

int viewCommand(const Arguments& arguments);
