// A fast path through the commonest PLY files: ascii or binary
// little-endian, one vertex and one triangle element, read on all cores.
// Anything else is left to assimp.
#pragma once

#include <string>

#include "tools/sngtool/convert/importScene.h"

// Fills `out` and returns true when `path` is such a file and reads
// cleanly; returns false, `out` untouched, for assimp to read it (and to
// report what is wrong with it).
bool readPlyFast(const std::string& path, ImportedScene& out);
