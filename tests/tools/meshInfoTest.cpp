// `sngtool info`: what the viewer will make of a mesh folder, measured on
// small folders written here. Catches: a count that truncates instead of
// rounding to nearest (ties to even), short or long files not flagged,
// non-finite values or degenerate triangles missed, clockwise and
// counter-clockwise mixed up, triangles behind the eye counted as seen, a
// triangle copied for its other side missed or counted twice, and any write
// into the folder.
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "mesh/loadMesh.h"
#include "platform/platform.h"
#include "tests/mesh/meshFileCases.h"
#include "tests/tools/toolRunner.h"

namespace {

using nlohmann::json;

std::string bytesOf(const std::vector<float>& values)
{
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float));
}

class MeshFolder : public ::testing::Test {
protected:
    void writeMesh(const std::vector<float>& positions)
    {
        const size_t vertices = positions.size() / 3;
        writeBytes(folder / "Vertices.sng", bytesOf(positions));
        writeBytes(folder / "Normals.sng", bytesOf(std::vector<float>(vertices * 3, 0.5f)));
        writeBytes(folder / "Colors.sng", bytesOf(std::vector<float>(vertices * 4, 1.0f)));
    }

    json info()
    {
        const ToolRun run = runSngtool({"info", folder.path(), "--json"});
        EXPECT_EQ(run.status, 0) << run.err;
        return json::parse(run.out);
    }

    TempFolder folder;
};

class PositionFileLength : public MeshFolder, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(PositionFileLength, CountsVerticesAsTheViewerRounds)
{
    const LengthCase& c = GetParam();
    writeBytes(folder / "Vertices.sng", std::string(c.length, '\0'));
    writeBytes(folder / "Normals.sng", std::string(size_t(c.count) * 12, '\0'));
    writeBytes(folder / "Colors.sng", std::string(size_t(c.count) * 16, '\0'));
    const json report = info();
    EXPECT_EQ(report["vertices"], c.count);
    EXPECT_EQ(report["triangles"], c.count / 3);
    EXPECT_EQ(report["leftoverVertices"], c.count % 3);
    EXPECT_EQ(report["files"]["Vertices.sng"]["bytes"], c.length);
    EXPECT_EQ(report["files"]["Vertices.sng"]["wholeRecords"], c.length % 12 == 0);
    EXPECT_EQ(report["files"]["Vertices.sng"]["spareBytes"], int64_t(c.length) - 12 * int64_t(c.count));
}

INSTANTIATE_TEST_SUITE_P(Lengths, PositionFileLength, ::testing::ValuesIn(kPositionLengths), lengthName);

TEST_F(MeshFolder, ShortLongAndMissingFilesAreFlagged)
{
    writeBytes(folder / "Vertices.sng", std::string(36, '\0'));
    writeBytes(folder / "Normals.sng", std::string(30, '\0'));
    writeBytes(folder / "Colors.sng", std::string(64, '\0'));
    json report = info();
    EXPECT_EQ(report["files"]["Vertices.sng"]["state"], "ok");
    EXPECT_EQ(report["files"]["Normals.sng"]["state"], "short");
    EXPECT_EQ(report["files"]["Normals.sng"]["spareBytes"], -6);
    EXPECT_EQ(report["files"]["Normals.sng"]["wholeRecords"], false);
    EXPECT_EQ(report["files"]["Colors.sng"]["state"], "long");
    EXPECT_EQ(report["files"]["Colors.sng"]["spareBytes"], 16);

    std::remove((folder / "Colors.sng").c_str());
    report = info();
    EXPECT_EQ(report["files"]["Colors.sng"]["state"], "missing");
    const ToolRun text = runSngtool({"info", folder.path()});
    EXPECT_NE(text.out.find("Colors.sng    missing: the viewer will not start"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("6 bytes missing, read as zeros"), std::string::npos) << text.out;
}

TEST_F(MeshFolder, NonFiniteValuesAndDegenerateTrianglesAreCounted)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    writeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0,     // a proper triangle
               0, 0, 0, 1, 1, 1, 1, 1, 1,     // two corners the same
               0, 0, 0, 1, 1, 1, 2, 2, 2,     // corners on one line
               nan, 0, 0, 1, 0, 0, 0, 1, 0}); // a NaN corner
    std::string normals = readBytes(folder / "Normals.sng");
    std::memcpy(&normals[12 * 4 + 4], &inf, 4);
    writeBytes(folder / "Normals.sng", normals);
    std::string colours = readBytes(folder / "Colors.sng");
    std::memcpy(&colours[16 * 7 + 12], &nan, 4);  // even the undrawn alpha counts
    writeBytes(folder / "Colors.sng", colours);

    const json report = info();
    EXPECT_EQ(report["nonFinite"]["positions"], 1);
    EXPECT_EQ(report["nonFinite"]["normals"], 1);
    EXPECT_EQ(report["nonFinite"]["colors"], 1);
    EXPECT_EQ(report["degenerateTriangles"], 2);
    EXPECT_EQ(report["bounds"]["min"], json({0, 0, 0}));
    EXPECT_EQ(report["bounds"]["max"], json({2, 2, 2}));
}

// Triangles placed with the start camera's own frame, worked out here from
// its documented start values.
TEST_F(MeshFolder, CountsTrianglesTheStartCameraSeesFromTheirVisibleSide)
{
    const glm::dvec3 eye(982.6245f, 24.0f, -2327.377f);
    const glm::dvec3 forward = glm::normalize(
        glm::dvec3(std::cos(double(-4.050008f)), std::sin(double(-87.81251f)), std::sin(double(-4.050008f))));
    const glm::dvec3 right = glm::normalize(glm::cross(forward, glm::dvec3(0, 1, 0)));
    const glm::dvec3 up = glm::cross(right, forward);
    std::vector<float> positions;
    auto add = [&](glm::dvec3 a, glm::dvec3 b, glm::dvec3 c) {
        for (const glm::dvec3& p : {a, b, c})
            positions.insert(positions.end(), {float(p.x), float(p.y), float(p.z)});
    };
    const glm::dvec3 ahead = eye + 100.0 * forward;
    add(ahead, ahead + 10.0 * up, ahead + 10.0 * right);         // centre, up, right: clockwise on screen
    add(ahead, ahead + 10.0 * right, ahead + 10.0 * up);         // the same, counter-clockwise
    const glm::dvec3 behind = eye - 100.0 * forward;
    add(behind, behind + 10.0 * up, behind + 10.0 * right);      // behind the eye
    const glm::dvec3 aside = eye + 100.0 * forward + 500.0 * right;
    add(aside, aside + 10.0 * up, aside + 10.0 * right);         // far outside the view
    writeMesh(positions);

    const json report = info();
    EXPECT_EQ(report["startCamera"]["trianglesInView"], 2);
    EXPECT_EQ(report["startCamera"]["trianglesShown"], 1);
}

TEST_F(MeshFolder, CountsTrianglesWrittenForBothSidesOnce)
{
    // A triangle and its copy wound the other way (corners rotated too), a
    // copy wound the same way (no second side), one with a corner apart,
    // and a degenerate pair.
    writeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0,   1, 0, 0, 0, 0, 0, 0, 1, 0,
               0, 0, 0, 1, 0, 0, 0, 1, 0,   0, 0, 0, 0, 1, 0, 1, 0, 1,
               0, 0, 0, 1, 1, 1, 2, 2, 2,   0, 0, 0, 2, 2, 2, 1, 1, 1});
    const json report = info();
    EXPECT_EQ(report["twoSidedPairs"], 1) << report.dump();
    const ToolRun text = runSngtool({"info", folder.path()});
    EXPECT_NE(text.out.find("shown from both sides: 1 pairs"), std::string::npos) << text.out;
}

TEST_F(MeshFolder, ReadsOnly)
{
    writeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0});
    const std::vector<std::string> before = meshFileBytes(folder.path());
    const std::vector<std::string> entries = folderEntries(folder.path());
    info();
    runSngtool({"info", folder.path()});
    EXPECT_EQ(meshFileBytes(folder.path()), before);
    EXPECT_EQ(folderEntries(folder.path()), entries);
}

// A count the viewer cannot hold ends the report as it ends the viewer, in
// the loader's own words, before anything is read (the file is sparse).
TEST_F(MeshFolder, APositionFileBeyondTheViewersCountEndsTheReportInTheLoadersWords)
{
    writeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0});
    const uint64_t length = uint64_t(12) << 31;
    std::filesystem::resize_file(folder / "Vertices.sng", length);
    std::string loader;
    try {
        vertexCountOf(folder / "Vertices.sng", length);
    } catch (const platform::StartupError& error) {
        loader = error.what();
    }
    ASSERT_NE(loader, "") << "the loader took " << length << " bytes";
    const ToolRun run = runSngtool({"info", folder.path()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "sngtool info: " + loader + "\n");
    EXPECT_EQ(run.out, "");
}

TEST_F(MeshFolder, AMissingPositionFileIsAnError)
{
    const ToolRun run = runSngtool({"info", folder.path()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(folder / "Vertices.sng"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("No such file"), std::string::npos) << run.err;
}

// Files the viewer cannot use end the report the same way: status 1 and the
// file named with the reason, without blocking on a FIFO. /proc/self/mem
// reads with an I/O error at offset 0, even for root.
enum class Unusable { Fifo, Directory, IoError };

struct UnusableCase {
    const char* label;
    const char* name;
    Unusable kind;
    const char* reason;
};

void PrintTo(const UnusableCase& value, std::ostream* out) { *out << value.label; }

class UnusableFile : public MeshFolder, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableFile, EndsTheReportNamingTheFileAndTheReason)
{
    const UnusableCase& c = GetParam();
    writeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0});
    const std::string path = folder / c.name;
    std::filesystem::remove(path);
    switch (c.kind) {
    case Unusable::Fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
    case Unusable::Directory:
        std::filesystem::create_directory(path);
        break;
    case Unusable::IoError:
        std::filesystem::create_symlink("/proc/self/mem", path);
        break;
    }
    RunLimits limits;
    limits.maxSeconds = 10;
    const ToolRun run = runSngtool({"info", folder.path()}, limits);
    EXPECT_EQ(run.status, 1) << (run.status == 128 + SIGALRM ? "still blocked after 10 s" : run.err);
    EXPECT_EQ(run.err, "sngtool info: cannot read " + path + ": " + c.reason + "\n");
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableFile,
    ::testing::Values(UnusableCase{"PositionsFifo", "Vertices.sng", Unusable::Fifo, "not a regular file"},
                      UnusableCase{"NormalsFifo", "Normals.sng", Unusable::Fifo, "not a regular file"},
                      UnusableCase{"ColorsDirectory", "Colors.sng", Unusable::Directory, "Is a directory"},
                      UnusableCase{"NormalsIoError", "Normals.sng", Unusable::IoError, "Input/output error"},
                      UnusableCase{"ColorsIoError", "Colors.sng", Unusable::IoError, "Input/output error"}),
    [](const ::testing::TestParamInfo<UnusableCase>& info) { return info.param.label; });

}  // namespace
