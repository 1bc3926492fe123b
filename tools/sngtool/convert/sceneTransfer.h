// Hands an imported scene from the confined child to its parent as plain
// arrays, read straight into the parent's vectors.
#pragma once

#include "platform/process.h"
#include "tools/sngtool/convert/importScene.h"
#include "tools/sngtool/convert/readPly.h"

#include <cstdint>

// What the child expects its soup to hold, and our PLY reader's records,
// told before it reads, so that the parent can ready their arrays
// meanwhile. Zero corners: not known.
struct SoupShape {
    uint64_t corners = 0;
    uint8_t normals = 0, colors = 0;
    uint8_t reserved[6] = {};
    uint64_t vertices = 0;  // the records' vertices
};

// Arrays of the size `shape` says, their memory in hand, for receiveScene
// and receivePlyMesh; none when it promises more than `most` corners or
// vertices.
ImportedScene readyScene(const SoupShape& shape, uint64_t most);
PlyMesh readyPlyMesh(const SoupShape& shape, uint64_t most);

// Sends the soup; the memory of what has been sent goes back to the system
// as it goes, so `scene` must not be read afterwards.
void sendScene(platform::ParentLink& parent, ImportedScene& scene);

// Throws ToolError naming `path` when what arrives is no consistent soup: a
// child that was taken over may send anything. Arrays of `ready` that have
// the size that arrives are filled in place.
ImportedScene receiveScene(platform::ChildLink& child, const std::string& path, ImportedScene ready = {});

// Our PLY reader's records, the same way. The parent checks every corner
// number against the vertex count before it builds the soup from them.
void sendPlyMesh(platform::ParentLink& parent, PlyMesh& mesh);
PlyMesh receivePlyMesh(platform::ChildLink& child, const std::string& path, PlyMesh ready = {});
