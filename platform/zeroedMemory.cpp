// Anonymous private mappings: zero-filled by the kernel, and a refusal comes
// back as a null pointer rather than an exception or an abort.
#include "platform/zeroedMemory.h"

#include <sys/mman.h>

namespace platform {

void* allocateZeroed(size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void releaseZeroed(void* block, size_t bytes)
{
    if (block != nullptr)
        ::munmap(block, bytes);
}

}  // namespace platform
