// A heap made ready ahead serves the large blocks that follow from memory
// already in the process: filling them faults in next to nothing, as after a
// step that freed its own, while fresh blocks fault in every page. All of it
// is in memory once it is ready, whichever of the threads touching it took
// each part: on huge pages a part left untouched costs its blocks only a
// fault every 2 MiB, which the fault count cannot tell.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "platform/process.h"

namespace {

constexpr size_t kMiB = size_t{1} << 20;
constexpr size_t kReady = 48 * kMiB;

size_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * size_t(::sysconf(_SC_PAGESIZE));
}

long minorFaults()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Faults taken while filling arrays the way the converter's steps do: a few
// large ones of several sizes, each written whole, all freed at the end.
long faultsFillingArrays()
{
    const long before = minorFaults();
    {
        std::vector<uint32_t> topology(12 * kMiB / 4, 1);
        std::vector<uint64_t> votes(8 * kMiB / 8, 2);
        std::vector<uint8_t> sides(3 * kMiB, 3);
        std::vector<float> colours(16 * kMiB / 4, 4.0f);
    }
    return minorFaults() - before;
}

TEST(ReadyHeap, TheBlocksThatFollowComeFromMemoryAlreadyTaken)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer brings its own allocator";
#endif
    const long pages = long(39 * kMiB / size_t(::sysconf(_SC_PAGESIZE)));
    // As a conversion runs: large blocks go back to the system when freed.
    platform::returnLargeBlocksWhenFreed();
    const long fresh = faultsFillingArrays();
    ASSERT_GT(fresh, pages / 2) << "fresh blocks should fault in their pages";

    const size_t residentBefore = residentBytes();
    platform::readyHeap(kReady);
    EXPECT_GE(residentBytes() - residentBefore, kReady - kReady / 50);
    EXPECT_LT(faultsFillingArrays(), pages / 20);
    // Freed, the memory stays ready for the next step's arrays.
    EXPECT_LT(faultsFillingArrays(), pages / 20);
}

}  // namespace
