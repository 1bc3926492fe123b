// Large zero-filled blocks for the mesh arrays, taken straight from the OS so
// that a failed allocation is reported instead of aborting the program.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Returns a block of `bytes` zero bytes, or null when it cannot be had.
void* allocateZeroed(size_t bytes);
void releaseZeroed(void* block, size_t bytes);

// Advises that a large block about to be filled (a vector's reserved
// storage) be backed by huge pages where it can: faulting in fresh memory 4
// KiB at a time costs more than the copy into it. Advice only.
void preferHugePages(void* block, size_t bytes);

// The contents of a block will not be read again: the whole pages inside
// it go back to the system now rather than when the block is freed, and
// may read as anything if touched. Advice only.
void giveBackPages(void* block, size_t bytes);

// Physical memory plus swap, in bytes. The OS hands out address space
// lazily, so a mapping larger than this may be granted and then fail when it
// is filled; callers refuse such sizes up front.
uint64_t memoryCapacity();

}  // namespace platform
