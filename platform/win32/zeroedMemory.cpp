// Committed private pages from VirtualAlloc: zero-filled by the system, and a
// refusal comes back as a null pointer. Windows charges committed memory
// against its commit limit at once, so a block the machine cannot back is
// refused here rather than when it is filled.
#include "platform/zeroedMemory.h"

#include <windows.h>

namespace platform {

void* allocateZeroed(size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void releaseZeroed(void* block, size_t)
{
    if (block != nullptr)
        VirtualFree(block, 0, MEM_RELEASE);
}

void preferHugePages(void*, size_t)
{
    // Large pages on Windows need the lock-pages privilege, which a user
    // rarely holds: small pages it is.
}

uint64_t memoryCapacity()
{
    // The commit limit: physical memory plus the page files.
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return UINT64_MAX;  // unknown: let the allocation itself decide
    return status.ullTotalPageFile;
}

}  // namespace platform
