// sngtool's own reader of the commonest OBJ files: positions, normals and
// texture coordinates, triangles and quads, groups and objects, comments.
// A file with anything else (materials, vertex colours, larger polygons,
// points and lines, anything assimp would warn about) is left to assimp.
// For the files it takes, the triangles come out as assimp's come: the same
// bits, in the same order.
#pragma once

#include <string>

#include "tools/sngtool/convert/readPly.h"

namespace platform {
class HandedFile;
}

// Fills `out` when `path` names an OBJ file (by its extension, as the
// importer chooses) that this reader takes; false, `out` untouched, for
// assimp to read it and to report what is wrong with it.
bool readObjMesh(platform::HandedFile& file, const std::string& path, IndexedMesh& out);

// The same for the file's bytes.
bool readObjText(const std::string& text, IndexedMesh& out);
