// Which corners of a triangle soup are the same point, and which triangles
// meet at each point: the one index that orientation, smooth normals and the
// closedness test share.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh/meshTypes.h"
#include "tools/sngtool/convert/triangles.h"

struct MeshTopology {
    std::vector<uint32_t> vertexOf;   // per corner: its point, numbered in order of its first vertex
    uint32_t vertexCount = 0;
    std::vector<uint32_t> ringStart;  // per point and one more: where its corners start in `ring`
    // The corners at each point (triangle * 3 + corner), ascending, so their
    // triangles are too; those of collapsed triangles left out.
    std::vector<uint32_t> ring;
};

// Vertices at bit-identical positions (+0 and -0 alike, NaNs by their bits)
// are one point: only the vertices are welded, and each corner takes its
// vertex's point. With `distinctPositions` (a reader welded them so already)
// each vertex is its own point.
MeshTopology buildTopology(const Triangles& triangles, bool distinctPositions = false);

// A triangle with two corners at one point: it has no area and no edges.
inline bool collapsed(const MeshTopology& topology, size_t triangle)
{
    const uint32_t* v = &topology.vertexOf[triangle * 3];
    return v[0] == v[1] || v[1] == v[2] || v[0] == v[2];
}

// For each edge of each triangle, three a triangle (edge e runs from corner
// e to the next): the one other triangle that has that edge, else (none, or
// two or more) kNoNeighbour, as it is for every edge of a collapsed
// triangle. kSameDirectionBit is set where that triangle runs along the
// edge the same way, which means the two are wound against each other.
constexpr uint32_t kNoNeighbour = UINT32_MAX;
constexpr uint32_t kSameDirectionBit = 1u << 31;
std::vector<uint32_t> edgeNeighbours(const MeshTopology& topology);
