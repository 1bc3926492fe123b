// The default scene: rolling terrain coloured by height with a lake, a ring
// of mountains, landmarks and forests, laid out around the viewer's start
// camera, and the `sngtool demo` command that writes it.
#pragma once

#include "tools/sngtool/commands.h"
#include "tools/sngtool/shared/writeMesh.h"

// Builds the scene; the same every time.
MeshData buildDemoScene();

// sngtool demo DIR: writes the scene's three files into DIR.
int runDemo(const Arguments& arguments);
