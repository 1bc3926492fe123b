// sngtool's own reader of STL files, binary and ascii, without colours.
// A file it is not sure of (colours, a text encoding mark, anything assimp
// would warn about) is left to assimp. For the files it takes, the
// triangles come out as assimp's come: the same bits, in the same order.
// The facet normals are not taken: an STL file has no vertex normals, so
// smooth ones are computed for it.
#pragma once

#include <string>

#include "tools/sngtool/convert/readPly.h"

namespace platform {
class HandedFile;
}

// Fills `out` when `path` names an STL file (by its extension, as the
// importer chooses) that this reader takes, its corners at the same
// position one record; false, `out` untouched, for assimp to read it and
// to report what is wrong with it.
bool readStlMesh(platform::HandedFile& file, const std::string& path, IndexedMesh& out);

// The same for the file's bytes.
bool readStlBytes(const std::string& bytes, IndexedMesh& out);
