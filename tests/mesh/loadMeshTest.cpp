// The loader against real files: the count rounds the position file's length
// to the nearest record (ties to even), each array gets its file's bytes as
// they are and zeros past a short file, and every bad file ends loading with
// a message naming it, without creating or changing anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "mesh/loadMesh.h"
#include "platform/platform.h"
#include "platform/zeroedMemory.h"
#include "tests/mesh/brokenMeshFile.h"
#include "tests/mesh/meshFolder.h"
#include "tests/support/otherUser.h"

namespace {

constexpr int64_t kMaxCount = std::numeric_limits<int32_t>::max();

template <class T>
std::vector<uint8_t> bytesOf(const ZeroedArray<T>& array)
{
    const auto* first = reinterpret_cast<const uint8_t*>(array.data());
    return std::vector<uint8_t>(first, first + array.bytes());
}

// What an array of `arrayBytes` holds after reading `file`: its first bytes,
// then zeros where the file ran out.
std::vector<uint8_t> expectedArray(const std::vector<uint8_t>& file, size_t arrayBytes)
{
    std::vector<uint8_t> expected(arrayBytes, 0);
    std::copy_n(file.begin(), std::min(file.size(), arrayBytes), expected.begin());
    return expected;
}

// The message loadMesh fails with, or "" when it loads.
std::string loadFailure(const MeshFolder& folder)
{
    MeshArrays mesh;
    try {
        loadMesh(folder.path(), mesh);
    } catch (const platform::StartupError& error) {
        return error.what();
    }
    return "";
}

class PositionFileLength : public testing::TestWithParam<LengthCase> {};

TEST_P(PositionFileLength, GivesTheRoundedCountAndTheFilesBytes)
{
    const LengthCase c = GetParam();
    MeshFolder folder;
    const std::vector<uint8_t> positions = patternBytes(c.length, 1);
    const std::vector<uint8_t> normals = patternBytes(size_t(c.count) * 12, 2);
    const std::vector<uint8_t> colours = patternBytes(size_t(c.count) * 16, 3);
    folder.write("Vertices.sng", positions);
    folder.write("Normals.sng", normals);
    folder.write("Colors.sng", colours);

    MeshArrays mesh;
    loadMesh(folder.path(), mesh);

    EXPECT_EQ(mesh.numVerts, c.count);
    ASSERT_EQ(mesh.vertices.size(), size_t(c.count));
    ASSERT_EQ(mesh.normals.size(), size_t(c.count));
    ASSERT_EQ(mesh.colors.size(), size_t(c.count));
    // Rounded down, the trailing bytes are left out; rounded up, the last
    // record is read as far as the file goes and keeps zeros after that.
    EXPECT_EQ(bytesOf(mesh.vertices), expectedArray(positions, size_t(c.count) * 12));
    EXPECT_EQ(bytesOf(mesh.normals), normals);
    EXPECT_EQ(bytesOf(mesh.colors), colours);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PositionFileLength, testing::ValuesIn(positionLengths(true)), lengthName);

TEST(PositionFile, NineteenBytesLeaveTheSecondRecordsLastFiveBytesZero)
{
    MeshFolder folder;
    writeMeshFiles(folder, 2);
    folder.write("Vertices.sng", patternBytes(19, 1));
    MeshArrays mesh;
    loadMesh(folder.path(), mesh);
    ASSERT_EQ(mesh.numVerts, 2);
    const std::vector<uint8_t> bytes = bytesOf(mesh.vertices);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 19), patternBytes(19, 1));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 19, bytes.end()), std::vector<uint8_t>(5, 0));
}

class TooShortPositionFile : public testing::TestWithParam<LengthCase> {};

TEST_P(TooShortPositionFile, IsRefusedNamingItAndWhy)
{
    MeshFolder folder;
    writeMeshFiles(folder, 3);
    folder.write("Vertices.sng", patternBytes(GetParam().length, 1));
    const std::string message = loadFailure(folder);
    EXPECT_NE(message.find(folder.file("Vertices.sng")), std::string::npos) << message;
    EXPECT_NE(message.find("no vertex"), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Lengths, TooShortPositionFile, testing::ValuesIn(positionLengths(false)), lengthName);

// The normals or colours file is longer or shorter than the count needs.
struct SideFileCase {
    const char* name;
    size_t recordBytes;
    long extraBytes;  // over count x record size; negative for a short file
};

void PrintTo(const SideFileCase& c, std::ostream* out)
{
    *out << c.name << ", " << c.recordBytes << "-byte records, " << std::labs(c.extraBytes)
         << (c.extraBytes < 0 ? " bytes short" : " bytes over");
}

class SideFileLength : public testing::TestWithParam<SideFileCase> {};

TEST_P(SideFileLength, OnlyTheNeededRecordsAreReadAndTheRestStaysZero)
{
    const SideFileCase c = GetParam();
    constexpr size_t kCount = 4;
    MeshFolder folder;
    writeMeshFiles(folder, kCount);
    const std::vector<uint8_t> file =
        patternBytes(static_cast<size_t>(long(kCount * c.recordBytes) + c.extraBytes), 9);
    folder.write(c.name, file);

    MeshArrays mesh;
    loadMesh(folder.path(), mesh);
    ASSERT_EQ(mesh.numVerts, int32_t(kCount));
    const std::vector<uint8_t> loaded =
        std::string(c.name) == "Normals.sng" ? bytesOf(mesh.normals) : bytesOf(mesh.colors);
    EXPECT_EQ(loaded, expectedArray(file, kCount * c.recordBytes));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SideFileLength,
    testing::Values(SideFileCase{"Normals.sng", 12, 12 * 5 + 7}, SideFileCase{"Normals.sng", 12, -13},
                    SideFileCase{"Normals.sng", 12, -48}, SideFileCase{"Colors.sng", 16, 16 * 3 + 1},
                    SideFileCase{"Colors.sng", 16, -4}, SideFileCase{"Colors.sng", 16, -64}),
    [](const testing::TestParamInfo<SideFileCase>& info) {
        const std::string file = info.param.name;
        const long extra = info.param.extraBytes;
        return file.substr(0, file.find('.')) + (extra < 0 ? "Short" : "Long") + std::to_string(std::labs(extra));
    });

class BadFile : public testing::TestWithParam<BadFileCase> {};

TEST_P(BadFile, EndsLoadingNamingTheFileAndTheReasonAndChangesNothing)
{
    const BadFileCase c = GetParam();
    MeshFolder folder;
    ASSERT_NO_FATAL_FAILURE(writeMeshWithBrokenFile(folder, c));
    const std::string path = folder.file(c.name);
    const auto before = folder.snapshot();

    // Root reads a file whatever its mode: an unreadable file is read as an
    // ordinary user, in a child, from a folder that user may enter.
    std::string message;
    if (c.breakage == Breakage::Unreadable) {
        ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
        message = runAsOrdinaryUser([&folder] { return loadFailure(folder); });
    } else {
        message = loadFailure(folder);
    }

    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
    if (c.breakage != Breakage::Unreadable) {
        EXPECT_EQ(folder.snapshot(), before) << "nothing may be created or changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BadFile, testing::ValuesIn(kLoaderBadFiles), caseName);

TEST(LoadMesh, GoodFilesAreLeftAsTheyWere)
{
    MeshFolder folder;
    writeMeshFiles(folder, 6);
    const auto before = folder.snapshot();
    EXPECT_EQ(loadFailure(folder), "");
    EXPECT_EQ(folder.snapshot(), before);
}

TEST(LoadMesh, ReadsFromTheFolderItIsGivenNotTheWorkingDirectory)
{
    MeshFolder meshHere, meshInWorkingDirectory;
    writeMeshFiles(meshHere, 3);
    writeMeshFiles(meshInWorkingDirectory, 6);
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(meshInWorkingDirectory.path().c_str()), 0);
    MeshArrays mesh;
    loadMesh(meshHere.path(), mesh);
    ASSERT_EQ(::chdir(previous), 0);
    EXPECT_EQ(mesh.numVerts, 3);
}

// Counts from lengths no test should have to write: the count must fit
// numVerts (signed 32-bit) and is never wrapped into range.
struct CountCase {
    uint64_t length;
    int64_t count;  // -1: refused
};

void PrintTo(const CountCase& c, std::ostream* out)
{
    *out << c.length << " bytes, ";
    if (c.count < 0)
        *out << "refused";
    else
        *out << "count " << c.count;
}

class LargePositionFile : public testing::TestWithParam<CountCase> {};

TEST_P(LargePositionFile, CountsUpToTheSigned32BitLimitAndRefusesBeyond)
{
    const CountCase c = GetParam();
    if (c.count >= 0) {
        EXPECT_EQ(vertexCountOf("big/Vertices.sng", c.length), c.count);
        return;
    }
    try {
        vertexCountOf("big/Vertices.sng", c.length);
        ADD_FAILURE() << c.length << " bytes were accepted";
    } catch (const platform::StartupError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("big/Vertices.sng"), std::string::npos) << message;
        EXPECT_NE(message.find("more than the 2147483647"), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, LargePositionFile,
    testing::Values(CountCase{uint64_t(12) * kMaxCount, kMaxCount},
                    // Half a record over rounds to the even neighbour: down here...
                    CountCase{uint64_t(12) * (kMaxCount - 1) + 6, kMaxCount - 1},
                    CountCase{uint64_t(12) * kMaxCount + 5, kMaxCount},
                    // ...and up past the limit here.
                    CountCase{uint64_t(12) * kMaxCount + 6, -1},
                    CountCase{uint64_t(12) * (kMaxCount + 1), -1},
                    // 2^32 + 1 vertices would wrap to 1 in 32 bits.
                    CountCase{uint64_t(12) * ((uint64_t(1) << 32) + 1), -1},
                    CountCase{std::numeric_limits<uint64_t>::max(), -1}),
    [](const testing::TestParamInfo<CountCase>& info) { return std::to_string(info.param.length) + "Bytes"; });

TEST(LargePositionFile, ASparseFileOverTheLimitIsRefusedBeforeAnythingIsAllocated)
{
    MeshFolder folder;
    writeMeshFiles(folder, 3);
    // 2^31 vertices, about 25.8 GB that take no disk space.
    folder.writeSparse("Vertices.sng", uint64_t(12) * (kMaxCount + 1));
    const std::string message = loadFailure(folder);
    EXPECT_NE(message.find(folder.file("Vertices.sng")), std::string::npos) << message;
    EXPECT_NE(message.find("2147483648 vertices"), std::string::npos) << message;
}

TEST(LargePositionFile, ArraysLargerThanTheMachinesMemoryAreRefusedUpFront)
{
    const uint64_t count = platform::memoryCapacity() / 40 + 1;
    if (count > uint64_t(kMaxCount))
        GTEST_SKIP() << "this machine holds the largest mesh numVerts can count";
    MeshFolder folder;
    writeMeshFiles(folder, 3);
    folder.writeSparse("Vertices.sng", count * 12);
    const std::string message = loadFailure(folder);
    EXPECT_NE(message.find(folder.file("Vertices.sng")), std::string::npos) << message;
    EXPECT_NE(message.find("bytes of memory"), std::string::npos) << message;
}

}  // namespace
