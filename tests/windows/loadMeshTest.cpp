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

TEST_F(UnicodeMeshFolder, LoadsTheRoundedCountAndEveryByte)
{
    // 19 bytes: two vertices, the second's last five bytes past the end.
    const std::vector<uint8_t> positions = pattern(19, 1);
    const std::vector<uint8_t> normals = pattern(24 + 5, 2);   // longer than needed
    const std::vector<uint8_t> colours = pattern(20, 3);       // one and a bit records
    write("Vertices.sng", positions);
    write("Normals.sng", normals);
    write("Colors.sng", colours);
    MeshArrays mesh;
    loadMesh(folder(), mesh);
    ASSERT_EQ(mesh.numVerts, 2);
    EXPECT_EQ(bytesOf(mesh.vertices), expected(positions, 24));
    EXPECT_EQ(bytesOf(mesh.normals), expected(normals, 24));
    EXPECT_EQ(bytesOf(mesh.colors), expected(colours, 32));
}

TEST_F(UnicodeMeshFolder, SixBytesHoldNoVertex)
{
    write("Vertices.sng", pattern(6, 1));
    write("Normals.sng", {});
    write("Colors.sng", {});
    const std::string message = failure();
    EXPECT_NE(message.find("cannot load " + windowsPath("Vertices.sng") + ": 6 bytes hold no vertex"),
              std::string::npos)
        << message;
}

struct BadFileCase {
    const char* name;
    bool directory;  // else missing
    const char* reason;
};

void PrintTo(const BadFileCase& c, std::ostream* out)
{
    *out << c.name << (c.directory ? " is a folder" : " is missing");
}

class UnicodeMeshFolderBadFile : public UnicodeMeshFolder, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(UnicodeMeshFolderBadFile, IsReportedInOneLineAndNothingIsCreated)
{
    const BadFileCase& c = GetParam();
    for (const char* name : {"Vertices.sng", "Normals.sng", "Colors.sng"}) {
        if (std::string(name) != c.name)
            write(name, pattern(36, 5));
    }
    if (c.directory)
        fs::create_directory(folder_ / c.name);
    const std::string message = failure();
    EXPECT_EQ(message, "cannot read " + windowsPath(c.name) + ": " + c.reason);
    if (!c.directory) {
        EXPECT_FALSE(fs::exists(folder_ / c.name)) << "the loader created " << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, UnicodeMeshFolderBadFile, ::testing::Values(
    BadFileCase{"Vertices.sng", false, "No such file or directory"},
    BadFileCase{"Normals.sng", false, "No such file or directory"},
    BadFileCase{"Colors.sng", false, "No such file or directory"},
    BadFileCase{"Vertices.sng", true, "is a directory"},
    BadFileCase{"Colors.sng", true, "is a directory"}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) {
        const std::string name = info.param.name;
        return name.substr(0, name.find('.')) + (info.param.directory ? "Folder" : "Missing");
    });

}  // namespace
