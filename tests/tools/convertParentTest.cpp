// What the parent of a conversion does for it: it hands its child only the
// side files the model's format reads for geometry or colour, never a hidden
// one or one leading out of the model's folder, notes each one refused and
// names each one read; and it holds a piece of the hand-back at a time,
// whatever a header claims. Models of a few bytes, made here. Catches: a
// model that ships a file beside it (or a key in a hidden folder) out in the
// mesh, a side file read with no word of it, a parent whose memory grows
// with the counts a file claims or with the mesh it writes.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/gridModel.h"
#include "tests/tools/sideFileModels.h"
#include "tests/tools/toolRunner.h"

namespace {

namespace fs = std::filesystem;

// Lines of `text` that hold `part`.
std::vector<std::string> linesWith(const std::string& text, const std::string& part)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if (line.find(part) != std::string::npos)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

class SideFiles : public ::testing::TestWithParam<SideFileCase> {};

TEST_P(SideFiles, OnlyTheKindsTheFormatReadsAreReadAndEachRefusalIsNoted)
{
    const SideFileCase& row = GetParam();
    TempFolder outside, output;
    const std::string folder = makeSideFileModel(row, outside.path());
    const std::string model = folder + "/" + row.model;
    const ToolRun run = runSngtool({"convert", model, output.path(), "--no-fit", "--no-shade"});
    EXPECT_EQ(run.status, row.status) << run.err;
    const std::vector<std::string> notes = linesWith(run.err, "did not read");
    if (row.refused.empty()) {
        EXPECT_TRUE(notes.empty()) << run.err;
    } else {
        ASSERT_EQ(notes.size(), 1u) << run.err;
        EXPECT_NE(notes[0].find("sngtool convert: note: " + model + ": did not read "), std::string::npos) << notes[0];
        EXPECT_NE(notes[0].find(row.refused), std::string::npos) << notes[0];
    }
    const std::vector<std::string> read = linesWith(run.out, "read beside the model");
    if (row.read.empty()) {
        EXPECT_TRUE(read.empty()) << run.out;
    } else {
        EXPECT_EQ(read, std::vector<std::string>{output.path() + ": read beside the model: " + row.read});
    }
    if (row.status != 0) {
        EXPECT_TRUE(folderEntries(output.path()).empty()) << "a failed conversion wrote files";
        return;
    }
    // Red from the materials read, the default grey without them; the glTF
    // triangle is the buffer's, byte for byte.
    const MeshArrays mesh = loadMeshFolder(output.path());
    ASSERT_GE(mesh.numVerts, 3);
    if (row.model == "model.obj") {
        EXPECT_EQ(mesh.colors[0].g == 0, !row.read.empty()) << "red only from the materials read";
    } else {
        EXPECT_EQ(readBytes(output / "Vertices.sng").substr(0, 12), triangleBuffer().substr(0, 12));
    }
}

INSTANTIATE_TEST_SUITE_P(Models, SideFiles, ::testing::ValuesIn(kSideFileCases),
                         [](const ::testing::TestParamInfo<SideFileCase>& info) { return info.param.label; });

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
