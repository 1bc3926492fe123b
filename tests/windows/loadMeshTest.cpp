// The loader on the Win32 platform, in a folder whose name has spaces and
// characters outside any ANSI code page: the UTF-8 path reaches CreateFileW
// intact, counts and bytes come out as on Linux, and a missing or unusable
// file is reported in the same words, naming the file by its Windows path.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mesh/loadMesh.h"
#include "platform/platform.h"
#include "tests/mesh/meshFileCases.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> pattern(size_t bytes, uint8_t seed)
{
    std::vector<uint8_t> data(bytes);
    for (size_t i = 0; i < bytes; ++i)
        data[i] = static_cast<uint8_t>(seed + 7 * i);
    return data;
}

template <class T>
std::vector<uint8_t> bytesOf(const ZeroedArray<T>& array)
{
    const auto* first = reinterpret_cast<const uint8_t*>(array.data());
    return std::vector<uint8_t>(first, first + array.bytes());
}

// The first `arrayBytes` of `file`, zero-filled where the file is shorter.
std::vector<uint8_t> expected(const std::vector<uint8_t>& file, size_t arrayBytes)
{
    std::vector<uint8_t> result(arrayBytes, 0);
    for (size_t i = 0; i < arrayBytes && i < file.size(); ++i)
        result[i] = file[i];
    return result;
}

// A mesh folder named with spaces, accents, Greek and CJK inside a private
// temporary folder.
class UnicodeMeshFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::path(temp_.path()) / fs::u8path(u8"mesh files \u00e9\u00df \u03a9 \u65e5\u672c");
        fs::create_directory(folder_);
    }

    std::string folder() const { return folder_.u8string(); }
    std::string windowsPath(const char* name) const { return folder() + "\\" + name; }

    void write(const char* name, const std::vector<uint8_t>& data) const
    {
        std::ofstream out(folder_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }

    std::string failure() const
    {
        MeshArrays mesh;
        try {
            loadMesh(folder(), mesh);
        } catch (const platform::StartupError& error) {
            return error.what();
        }
        return "";
    }

    fs::path folder_;

private:
    TempFolder temp_;
};

// The counts and bytes of the Linux loader's table of lengths: each array
// holds its file's first bytes and zeros where the file ran out.
class UnicodeMeshFolderLength : public UnicodeMeshFolder, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(UnicodeMeshFolderLength, LoadsTheRoundedCountAndEveryByte)
{
    const LengthCase& c = GetParam();
    const size_t count = size_t(c.count);
    const std::vector<uint8_t> positions = pattern(size_t(c.length), 1);
    const std::vector<uint8_t> normals = pattern(count * 12 + 5, 2);  // longer than needed
    const std::vector<uint8_t> colours = pattern(count * 16 - 12, 3);  // short of the last record
    write("Vertices.sng", positions);
    write("Normals.sng", normals);
    write("Colors.sng", colours);
    MeshArrays mesh;
    loadMesh(folder(), mesh);
    ASSERT_EQ(mesh.numVerts, c.count);
    EXPECT_EQ(bytesOf(mesh.vertices), expected(positions, count * 12));
    EXPECT_EQ(bytesOf(mesh.normals), expected(normals, count * 12));
    EXPECT_EQ(bytesOf(mesh.colors), expected(colours, count * 16));
}

INSTANTIATE_TEST_SUITE_P(Lengths, UnicodeMeshFolderLength, ::testing::ValuesIn(positionLengths(true)), lengthName);

class UnicodeMeshFolderNoVertex : public UnicodeMeshFolder, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(UnicodeMeshFolderNoVertex, IsRefusedNamingTheFile)
{
    const uint64_t length = GetParam().length;
    write("Vertices.sng", pattern(size_t(length), 1));
    write("Normals.sng", {});
    write("Colors.sng", {});
    const std::string message = failure();
    EXPECT_NE(message.find("cannot load " + windowsPath("Vertices.sng") + ": " + std::to_string(length) +
                           " bytes hold no vertex"),
              std::string::npos)
        << message;
}

INSTANTIATE_TEST_SUITE_P(Lengths, UnicodeMeshFolderNoVertex, ::testing::ValuesIn(positionLengths(false)), lengthName);

// The Linux loader's bad files that Win32 can make as well: a missing file
// and a folder in a file's place.
class UnicodeMeshFolderBadFile : public UnicodeMeshFolder, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(UnicodeMeshFolderBadFile, IsReportedInOneLineAndNothingIsCreated)
{
    const BadFileCase& c = GetParam();
    for (const char* name : {"Vertices.sng", "Normals.sng", "Colors.sng"}) {
        if (std::string(name) != c.name)
            write(name, pattern(36, 5));
    }
    if (c.breakage == Breakage::Directory)
        fs::create_directory(folder_ / c.name);
    const std::string message = failure();
    EXPECT_EQ(message, "cannot read " + windowsPath(c.name) + ": " + c.reason);
    if (c.breakage == Breakage::Missing) {
        EXPECT_FALSE(fs::exists(folder_ / c.name)) << "the loader created " << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, UnicodeMeshFolderBadFile,
                         ::testing::ValuesIn(loaderBadFiles({Breakage::Missing, Breakage::Directory})), caseName);

}  // namespace
