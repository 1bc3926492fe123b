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

void giveBackPages(void* block, size_t bytes)
{
    // MEM_RESET: the whole pages' contents may be dropped instead of written
    // to the page file; they stay committed.
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const uintptr_t page = system.dwPageSize;
    const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + page - 1) / page * page;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) / page * page;
    if (block != nullptr && end > start)
        VirtualAlloc(reinterpret_cast<void*>(start), end - start, MEM_RESET, PAGE_READWRITE);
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
