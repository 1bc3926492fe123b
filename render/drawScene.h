// The scene pass and the statistics overlay.
#pragma once

#include <cstdint>

#include "mesh/meshTypes.h"

// Clears, draws the whole mesh from client arrays with one glDrawArrays and
// draws the overlay; the caller swaps the buffers.
void drawScene(const MeshArrays& mesh, const double& fps);

// Writes the frame rate at the bottom right and the vertex count at the
// bottom left in white 9x15 bitmap text; both matrices are given back.
void drawStats(const double& fps, int32_t numVerts);
