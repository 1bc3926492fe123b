// The page's heap: blocks come zeroed from calloc and a refusal comes back as
// null. The heap has no pages to advise on.
#include "platform/zeroedMemory.h"

#include <cstdlib>

#include <emscripten/heap.h>

namespace platform {

void* allocateZeroed(size_t bytes)
{
    return bytes == 0 ? nullptr : std::calloc(1, bytes);
}

void releaseZeroed(void* block, size_t)
{
    std::free(block);
}

void preferHugePages(void*, size_t) {}

void giveBackPages(void*, size_t) {}

// The most the module's memory may grow to.
uint64_t memoryCapacity()
{
    return emscripten_get_heap_max();
}

}  // namespace platform
