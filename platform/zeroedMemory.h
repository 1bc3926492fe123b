// Large zero-filled blocks for the mesh arrays, taken straight from the OS so
// that a failed allocation is reported instead of aborting the program.
#pragma once

#include <cstddef>

namespace platform {

// Returns a block of `bytes` zero bytes, or null when it cannot be had.
void* allocateZeroed(size_t bytes);
void releaseZeroed(void* block, size_t bytes);

}  // namespace platform
