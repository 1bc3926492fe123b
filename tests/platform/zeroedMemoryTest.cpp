// Zeroed blocks for the mesh arrays: every size comes back zeroed and usable,
// and memory that cannot be had is refused with null (and, through the loader,
// a clear startup error), never an abort.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "mesh/loadMesh.h"
#include "mesh/meshTypes.h"
#include "platform/platform.h"
#include "platform/zeroedMemory.h"
#include "tests/support/tempFolder.h"

namespace {

constexpr size_t kMiB = size_t{1} << 20;

class ZeroedBlock : public testing::TestWithParam<size_t> {};

TEST_P(ZeroedBlock, IsZeroedAndWritableToItsLastByte)
{
    const size_t bytes = GetParam();
    auto* block = static_cast<unsigned char*>(platform::allocateZeroed(bytes));
    ASSERT_NE(block, nullptr);
    size_t nonZero = 0;
    for (size_t i = 0; i < bytes; ++i)
        nonZero += block[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    block[bytes - 1] = 2;
    EXPECT_EQ(block[bytes - 1], 2);
    block[0] = 1;
    EXPECT_EQ(block[0], 1);
    platform::releaseZeroed(block, bytes);
}

// Small blocks, page edges and the huge-page edge, and odd large sizes.
INSTANTIATE_TEST_SUITE_P(Sizes, ZeroedBlock,
                         testing::Values(1, 12, 4095, 4097, 2 * kMiB - 1, 2 * kMiB, 2 * kMiB + 1,
                                         13 * kMiB + 5, 64 * kMiB + 12));

TEST(ZeroedMemory, ZeroBytesGiveNoBlock)
{
    EXPECT_EQ(platform::allocateZeroed(0), nullptr);
}

TEST(ZeroedMemory, ImpossibleSizesAreRefusedWithNull)
{
    for (const size_t bytes : {SIZE_MAX, SIZE_MAX - 4096, size_t{1} << 62})
        EXPECT_EQ(platform::allocateZeroed(bytes), nullptr) << bytes;
}

// Caps the address space so that `bytes` more cannot be mapped.
void capAddressSpaceBelow(size_t bytes)
{
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const rlim_t used = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
    const rlimit limit{used + bytes / 2, used + bytes / 2};
    ::setrlimit(RLIMIT_AS, &limit);
}

TEST(ZeroedMemoryDeathTest, MemoryBeyondTheLimitIsRefusedWithNull)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            capAddressSpaceBelow(512 * kMiB);
            std::_Exit(platform::allocateZeroed(512 * kMiB) == nullptr ? 3 : 4);
        },
        testing::ExitedWithCode(3), "");
}

TEST(ZeroedMemoryDeathTest, LoaderReportsArraysThatCannotBeHad)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TempFolder folder;
    const std::string vertices = folder.file("Vertices.sng");
    // 40 million vertices, a sparse file: 1.6 GB of arrays.
    std::FILE* file = std::fopen(vertices.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(::ftruncate(::fileno(file), 12 * 40'000'000L), 0);
    std::fclose(file);

    EXPECT_EXIT(
        {
            capAddressSpaceBelow(1024 * kMiB);
            MeshArrays mesh;
            int status = 4;
            try {
                loadMesh(folder.path(), mesh);
            } catch (const platform::StartupError& error) {
                std::fprintf(stderr, "%s\n", error.what());
                status = 3;
            }
            // The threadsafe style re-runs the test in the child, which so
            // makes a folder of its own, and _Exit skips removing it.
            std::filesystem::remove_all(folder.path());
            std::_Exit(status);
        },
        testing::ExitedWithCode(3), "not enough memory.*40000000 vertices");
}

}  // namespace
