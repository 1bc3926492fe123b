// What the parent of a conversion does for it: it holds a piece of the
// hand-back at a time, whatever a header claims. Catches: a parent whose
// memory grows with the counts a file claims or with the mesh it writes.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/gridModel.h"
#include "tests/tools/toolRunner.h"

namespace {

namespace fs = std::filesystem;

// The parent streams the hand-back to the files through a few pieces of
// memory: its peak is the same small amount for a sparse file whose header
// claims 67 million vertices and for a mesh of over 170 MB.
struct PeakCase {
    const char* label;
    void (*make)(const std::string& path);
    int status;
};

void PrintTo(const PeakCase& value, std::ostream* out) { *out << value.label; }

void writeLyingHeader(const std::string& path)
{
    writeBytes(path, "ply\nformat binary_little_endian 1.0\nelement vertex 67000000\nproperty float x\n"
                     "property float y\nproperty float z\nelement face 1\nproperty list uchar int vertex_indices\n"
                     "end_header\n");
    fs::resize_file(path, 64 << 20);  // a sparse file: no disk taken
}

void writeLargeGrid(const std::string& path)
{
    writeGrid(path, 600);  // 720 000 triangles, each written twice
}

class ParentPeak : public ::testing::TestWithParam<PeakCase> {};

TEST_P(ParentPeak, StaysASmallConstantWhateverTheModelSays)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's own memory and its uncapped child";
#endif
    const PeakCase& row = GetParam();
    TempFolder inputs, output;
    const std::string model = inputs / "model.ply";
    row.make(model);
    RunLimits limits;
    limits.samplePeakResident = true;
    const ToolRun run = runSngtool({"convert", model, output.path()}, limits);
    EXPECT_EQ(run.status, row.status) << run.err;
    ASSERT_GT(run.peakResident, 0u);
    EXPECT_LT(run.peakResident, 48ull << 20);
    if (row.status == 0) {
        uintmax_t written = 0;
        for (const char* file : {"Vertices.sng", "Normals.sng", "Colors.sng"})
            written += fs::file_size(output / file);
        EXPECT_GT(written, 170000000u);
    } else {
        EXPECT_TRUE(folderEntries(output.path()).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Models, ParentPeak,
                         ::testing::Values(PeakCase{"SparseFileClaiming67MillionVertices", writeLyingHeader, 1},
                                           PeakCase{"HonestGridOf170Megabytes", writeLargeGrid, 0}),
                         [](const ::testing::TestParamInfo<PeakCase>& info) { return info.param.label; });

}  // namespace
