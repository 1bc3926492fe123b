// What the conversion's child hands its parent, in the order it crosses: a
// small fixed header and the note lines (or why it failed), then the three
// arrays in runs of triangles, up to 8 MB of each array a run. The parent
// checks sizes only: it computes on none of the numbers, and holds a few
// small pieces whatever the header says.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/process.h"
#include "tools/sngtool/convert/convertSteps.h"
#include "tools/sngtool/shared/writeMesh.h"

enum class HandBackResult : uint32_t { converted = 0, failed = 1, outOfMemory = 2 };

// What comes before the arrays.
struct HandBack {
    HandBackResult result = HandBackResult::failed;
    uint64_t vertices = 0;  // in each of the three arrays
    uint64_t turned = 0;    // triangles turned to show their outside
    uint64_t doubled = 0;   // triangles written twice
    std::vector<std::string> lines;  // the notes; on a failure, the one reason
};

// An honest child sends no more lines, nor longer ones (bytes): it cuts its
// own to these.
constexpr size_t kMostLines = 100;
constexpr size_t kLongestLine = 1000;

// ---- The child's side ----

// Sends the conversion, its arrays made a piece at a time as they go.
void sendConversion(platform::ParentLink& parent, const Conversion& conversion);

// Sends a failure (`result` failed or outOfMemory) and its reason.
void sendFailure(platform::ParentLink& parent, HandBackResult result, const std::string& reason);

// ---- The parent's side ----

// Receives what comes before the arrays. Throws ToolError naming `path`
// when a child that was taken over breaks the bounds above, names no result
// we know, or announces a mesh of no vertices, of vertices that make no
// whole triangles, or of more than `mostVertices`.
HandBack receiveHandBack(platform::ChildLink& child, const std::string& path, uint64_t mostVertices);

// Streams the three arrays of `vertices` vertices into `writer` through a
// few pieces of memory; `progress` gets the fraction written after each
// piece. They come in runs, each its vertex count and then its part of each
// array; throws ToolError naming `path` for a run of no vertices or of more
// than are left.
void receiveArrays(platform::ChildLink& child, const std::string& path, uint64_t vertices, MeshWriter& writer,
                   const std::function<void(double)>& progress);
