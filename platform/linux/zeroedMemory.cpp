// Anonymous private mappings: zero-filled by the kernel, and a refusal comes
// back as a null pointer rather than an exception or an abort. Large blocks
// are aligned to huge pages and marked for them: filling fresh memory in 4 KiB
// pages costs far more in page faults than the copy into it. They are not
// faulted in ahead: zeroing each 2 MiB page as the read reaches it keeps it in
// cache for the copy, where zeroing the whole block first costs a second trip
// through memory.
#include "platform/zeroedMemory.h"

#include <cstdint>
#include <sys/mman.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

void* mapAnonymous(size_t bytes)
{
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

// A mapping of `bytes` that starts on a huge-page boundary: map one huge page
// more than needed and give back the ends.
char* mapHugeAligned(size_t bytes)
{
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    if (bytes > SIZE_MAX - kHugePage - page)
        return nullptr;
    const size_t length = (bytes + page - 1) / page * page;
    auto* raw = static_cast<char*>(mapAnonymous(length + kHugePage));
    if (raw == nullptr)
        return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    char* aligned = raw + ((kHugePage - start % kHugePage) % kHugePage);
    if (aligned != raw)
        ::munmap(raw, static_cast<size_t>(aligned - raw));
    char* end = aligned + length;
    char* rawEnd = raw + length + kHugePage;
    if (rawEnd != end)
        ::munmap(end, static_cast<size_t>(rawEnd - end));
    return aligned;
}

}  // namespace

void* allocateZeroed(size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    if (bytes < kHugePage)
        return mapAnonymous(bytes);
    char* block = mapHugeAligned(bytes);
    if (block == nullptr)
        return nullptr;
    // Advice only: without huge pages the block is still zeroed memory.
    ::madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

void releaseZeroed(void* block, size_t bytes)
{
    if (block != nullptr)
        ::munmap(block, bytes);
}

void preferHugePages(void* block, size_t bytes)
{
    if (block == nullptr || bytes < kHugePage)
        return;
    // madvise takes whole pages; the kernel uses huge ones for every aligned
    // 2 MiB inside the range.
    const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + page - 1) / page * page;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) / page * page;
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

void giveBackPages(void* block, size_t bytes)
{
    const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + page - 1) / page * page;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) / page * page;
    if (block != nullptr && end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

uint64_t memoryCapacity()
{
    struct sysinfo info {};
    if (::sysinfo(&info) != 0)
        return UINT64_MAX;  // unknown: let the allocation itself decide
    return (static_cast<uint64_t>(info.totalram) + info.totalswap) * info.mem_unit;
}

}  // namespace platform
