// Conversion failures: every bad input or output gives status 1 and one clear
// message naming the file and the reason, and the mesh already in DIR stays
// byte for byte as it was, with nothing left beside it. Catches: a crash or a
// zero status on broken input, "broken" and "unsupported" mixed up, an
// importer crash or hang that takes sngtool with it, running out of memory
// called a broken file, a half-written mesh after a write failure or an
// interruption.
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/tools/gridModel.h"
#include "tests/tools/importerFaultFiles.h"
#include "tests/tools/toolRunner.h"

namespace {

const std::string kModels = ASSIMP_MODELS;

// The RAW file's bad access: a sanitizer build catches it first, and the
// sandbox stops its report.
#if defined(__SANITIZE_ADDRESS__)
const char* const kImporterCrash = "the importer crashed on this file (SIGSYS";
#else
const char* const kImporterCrash = "the importer crashed on this file (SIGSEGV)";
#endif

struct BadInputCase {
    const char* label;
    std::string path;      // a test model, or a name made in the scratch folder
    std::string contents;  // written to `path` in the scratch folder when not empty
    const char* reason;    // the message must say this
    bool promisesTooMuch = false;  // caught by the memory cap on reading
};

// Test names carry the case, not its bytes.
void PrintTo(const BadInputCase& value, std::ostream* out) { *out << value.label; }

const BadInputCase kBadInputs[] = {
    {"UnsupportedFormat", "notes.xyz", "these are not the triangles you are looking for\n", "unsupported format"},
    {"RandomBytesAsStl", "noise.stl", std::string("\x13\x07\xfe\x01garbage\x00\x02", 14), "the file is broken"},
    {"BadObjFaceIndex", kModels + "/invalid/malformed.obj", "", "the file is broken"},
    {"OffHeaderPromisesBillions", kModels + "/invalid/OutOfMemory.off", "", "the importer needs more memory than",
     true},
    {"GltfWrongTypes", kModels + "/glTF2/wrongTypes/badArray.gltf", "", "the file is broken"},
    {"GltfMissingBuffer", kModels + "/glTF2/MissingBin/BoxTextured.gltf", "", "the file is broken"},
    {"GltfAllIndicesOutOfRange", kModels + "/glTF2/IndexOutOfRange/AllIndicesOutOfRange.gltf", "",
     "the file is broken"},
    {"PlyHeaderPromisesBillions", "huge.ply",
     "ply\nformat ascii 1.0\nelement vertex 2000000000\nproperty float x\nproperty float y\nproperty float z\n"
     "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n",
     "the importer needs more memory than", true},
    // Broken files of the kind the fast PLY reader takes: it leaves them to
    // assimp, which says what is wrong.
    {"PlyFaceIndexOutOfRange", "index.ply",
     "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
     "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 7\n",
     "the file is broken (face 0 refers to vertex 7 of 3)"},
    {"PlyNotANumber", "word.ply",
     "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
     "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 zero 0\n0 1 0\n3 0 1 2\n",
     "the file is broken"},
    {"PlyBinaryCutShort", "short.ply",
     std::string("ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                 "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n") +
         std::string(8, '\0'),
     "the file is broken"},
    {"PlyDamagedHeaderHangsTheImporter", "hang.ply", kPlyWithDamagedHeader, "the importer made no progress in 2 s"},
    {"RawBareNameCrashesTheImporter", "crash.raw", kRawWithBareName, kImporterCrash},
    {"ObjOnlyPoints", kModels + "/OBJ/testpoints.obj", "", "no triangles"},
    {"ObjOnlyLines", kModels + "/OBJ/testline.obj", "", "no triangles"},
    {"PlyPointCloud", kModels + "/PLY/points.ply", "", "no triangles"},
    {"GlbOnlyInfiniteCoordinates", kModels + "/glTF2/BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb", "",
     "no triangles"},
    {"EmptyObj", kModels + "/invalid/empty.obj", "", "empty"},
    {"MissingFile", "no-such-model.obj", "", "No such file"},
    {"FolderAsModel", ".", "", "is a directory"},
};

// A mesh folder holding a mesh that must survive every failure.
class ExistingMesh : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeBytes(output / "Vertices.sng", std::string(36, '\x01'));
        writeBytes(output / "Normals.sng", std::string(36, '\x02'));
        writeBytes(output / "Colors.sng", std::string(48, '\x03'));
        remember();
    }

    // What the folder holds now is what must survive.
    void remember()
    {
        before = meshFileBytes(output.path());
        entriesBefore = folderEntries(output.path());
    }

    void expectUntouched()
    {
        EXPECT_TRUE(meshFileBytes(output.path()) == before) << "the existing mesh changed";
        EXPECT_EQ(folderEntries(output.path()), entriesBefore) << "files were left in the folder";
    }

    TempFolder scratch;
    TempFolder output;
    std::vector<std::string> before;
    std::vector<std::string> entriesBefore;
};

class BadInput : public ExistingMesh, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(BadInput, FailsWithTheFileAndTheReasonAndKeepsTheMesh)
{
    const BadInputCase& bad = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    if (bad.promisesTooMuch)
        GTEST_SKIP() << "AddressSanitizer reserves the address space the memory cap would limit";
#endif
    std::string path = bad.path;
    if (path[0] != '/')
        path = scratch / path;
    if (!bad.contents.empty())
        writeBytes(path, bad.contents);

    const ToolRun run = runSngtool({"convert", path, output.path()});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(path), std::string::npos) << "the message does not name the file: " << run.err;
    EXPECT_NE(run.err.find(bad.reason), std::string::npos) << "the message does not say '" << bad.reason
                                                           << "': " << run.err;
    EXPECT_EQ(run.out, "");
    expectUntouched();
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadInput, ::testing::ValuesIn(kBadInputs),
                         [](const ::testing::TestParamInfo<BadInputCase>& info) { return info.param.label; });

// A FIFO's open waits for a writer and a device never ends: the model must be
// refused as what it is, at once, by both commands that read one.
struct SpecialFileCase {
    const char* label;
    const char* command;  // convert or view
    bool fifo;            // else /dev/zero
};

void PrintTo(const SpecialFileCase& value, std::ostream* out) { *out << value.label; }

class SpecialFileAsModel : public ExistingMesh, public ::testing::WithParamInterface<SpecialFileCase> {};

TEST_P(SpecialFileAsModel, IsRefusedAtOnceNamingTheFile)
{
    const SpecialFileCase& special = GetParam();
    const std::string model = special.fifo ? scratch / "model.obj" : "/dev/zero";
    if (special.fifo) {
        ASSERT_EQ(::mkfifo(model.c_str(), 0600), 0);
    }
    TempFolder temporary;
    RunLimits limits;
    limits.maxSeconds = 10;
    limits.environment = {{"TMPDIR", temporary.path()}, {"DISPLAY", ""}};
    const std::string command = special.command;
    const ToolRun run = command == "convert" ? runSngtool({"convert", model, output.path()}, limits)
                                             : runSngtool({"view", model}, limits);
    EXPECT_EQ(run.status, 1) << (run.status == 128 + SIGALRM ? "still blocked after 10 s" : run.err);
    EXPECT_NE(run.err.find("sngtool " + command + ": cannot read " + model + ": not a regular file"),
              std::string::npos)
        << run.err;
    expectUntouched();
    EXPECT_TRUE(folderEntries(temporary.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, SpecialFileAsModel,
                         ::testing::Values(SpecialFileCase{"ConvertFifo", "convert", true},
                                           SpecialFileCase{"ConvertDevice", "convert", false},
                                           SpecialFileCase{"ViewFifo", "view", true},
                                           SpecialFileCase{"ViewDevice", "view", false}),
                         [](const ::testing::TestParamInfo<SpecialFileCase>& info) { return info.param.label; });

const std::string kModel = kModels + "/STL/Spider_binary.stl";  // 1368 triangles: 49 kB of positions

TEST_F(ExistingMesh, AMissingOrNonFolderOutputIsRefusedBeforeReading)
{
    const ToolRun missing = runSngtool({"convert", kModel, output / "no-such-folder"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find(output / "no-such-folder"), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("no such folder"), std::string::npos) << missing.err;

    const ToolRun file = runSngtool({"convert", kModel, output / "Vertices.sng"});
    EXPECT_EQ(file.status, 1);
    EXPECT_NE(file.err.find("not a folder"), std::string::npos) << file.err;
    expectUntouched();
}

// A conversion that fails at the first, second or third file, while writing
// it or while putting it in place, leaves all three as they were. The model's
// files take 49248, 49248 and 65664 bytes; the existing ones a page each.
enum class Obstacle {
    FileSizeLimit,  // RLIMIT_FSIZE: the first file larger than `size` fails
    FullFolder,     // the folder is a tmpfs of `size` bytes: the file that overflows it fails
    Directory,      // a non-empty directory stands in the file's place
};

struct PartWayCase {
    const char* label;
    Obstacle obstacle;
    long size;
    const char* failing;  // the file the message names
    const char* reason;
};

void PrintTo(const PartWayCase& value, std::ostream* out) { *out << value.label; }

class PartWayFailure : public ExistingMesh, public ::testing::WithParamInterface<PartWayCase> {
protected:
    void TearDown() override
    {
        if (mounted)
            ::umount2(output.path().c_str(), MNT_DETACH);
    }

    // A tmpfs over the output folder, seen by this process and its children
    // only (a mount namespace of its own; each test runs in a process of its own).
    bool mountSmallFolder(long bytes)
    {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return false;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        mounted = ::mount("tmpfs", output.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
        return mounted;
    }

    bool mounted = false;
};

TEST_P(PartWayFailure, LeavesAllThreeFilesAsTheyWere)
{
    const PartWayCase& c = GetParam();
    RunLimits limits;
    switch (c.obstacle) {
    case Obstacle::FileSizeLimit:
        limits.maxFileBytes = c.size;
        limits.ignoreFileSizeSignal = true;
        break;
    case Obstacle::FullFolder:
        if (!mountSmallFolder(c.size))
            GTEST_SKIP() << "no private mount namespace here (needs root)";
        SetUp();
        break;
    case Obstacle::Directory:
        ::unlink((output / c.failing).c_str());
        ASSERT_EQ(::mkdir((output / c.failing).c_str(), 0700), 0);
        writeBytes(output / c.failing + "/kept", "a file the directory holds");
        remember();
        break;
    }

    const ToolRun run = runSngtool({"convert", kModel, output.path()}, limits);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(output / c.failing), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    expectUntouched();
    if (c.obstacle == Obstacle::Directory) {
        EXPECT_EQ(folderEntries(output / c.failing), std::vector<std::string>{"kept"});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PartWayFailure,
    ::testing::Values(
        PartWayCase{"FirstFileTooLarge", Obstacle::FileSizeLimit, 20000, "Vertices.sng", "File too large"},
        PartWayCase{"ThirdFileTooLarge", Obstacle::FileSizeLimit, 50000, "Colors.sng", "File too large"},
        PartWayCase{"FolderFullAtTheFirstFile", Obstacle::FullFolder, 40 << 10, "Vertices.sng", "No space left"},
        PartWayCase{"FolderFullAtTheSecondFile", Obstacle::FullFolder, 100 << 10, "Normals.sng", "No space left"},
        PartWayCase{"FolderFullAtTheThirdFile", Obstacle::FullFolder, 150 << 10, "Colors.sng", "No space left"},
        PartWayCase{"FirstFileADirectory", Obstacle::Directory, 0, "Vertices.sng", "is a directory"},
        PartWayCase{"SecondFileADirectory", Obstacle::Directory, 0, "Normals.sng", "is a directory"},
        PartWayCase{"ThirdFileADirectory", Obstacle::Directory, 0, "Colors.sng", "is a directory"}),
    [](const ::testing::TestParamInfo<PartWayCase>& info) { return info.param.label; });

TEST_F(ExistingMesh, AConversionKilledWhileWritingLeavesTheMesh)
{
    // The file-size signal ends the tool in the middle of a write.
    RunLimits limits;
    limits.maxFileBytes = 60000;
    const ToolRun run = runSngtool({"convert", kModel, output.path()}, limits);
    EXPECT_EQ(run.status, 128 + SIGXFSZ) << run.err;
    EXPECT_EQ(meshFileBytes(output.path()), before) << "the existing mesh changed";
}

TEST_F(ExistingMesh, AnUnwritableFolderIsReported)
{
    // Root writes into read-only folders: the tool runs as an ordinary user,
    // who may enter the folder but not write into it.
    ::chmod(output.path().c_str(), 0555);
    RunLimits limits;
    limits.asOrdinaryUser = true;
    const ToolRun run = runSngtool({"convert", kModel, output.path()}, limits);
    ::chmod(output.path().c_str(), 0700);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Permission denied"), std::string::npos) << run.err;
    expectUntouched();
}

class OutOfMemory : public ExistingMesh, public ::testing::WithParamInterface<const char*> {};

TEST_P(OutOfMemory, IsReportedAsSuch)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot start under a small address-space limit";
#endif
    // A million honest triangles need well over 64 MB, even on one thread;
    // sngtool starts in well under that.
    const std::string model = scratch / (std::string("grid") + GetParam());
    writeGrid(model, 700);
    RunLimits limits;
    limits.maxAddressSpace = 64l << 20;
    const ToolRun run = runSngtool({"convert", model, output.path()}, limits);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("cannot convert " + model + ": out of memory"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("broken"), std::string::npos) << run.err;
    expectUntouched();
}

// The child holds a mesh once and hands its arrays on a piece at a time, so
// honest arrays may outgrow the child's cap: a flat sheet, every triangle
// written for both sides, is not taken for a damaged hand-back.
TEST_F(ExistingMesh, ArraysLargerThanTheChildsCapAreTakenWhenHonest)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot start under a small address-space limit";
#endif
    // 3 M vertices: 120 MB of arrays from a conversion that fits in 100 MB.
    const std::string model = scratch / "sheet.ply";
    writeGrid(model, 500);
    RunLimits limits;
    limits.maxAddressSpace = 100l << 20;
    const ToolRun run = runSngtool({"convert", model, output.path(), "--threads", "1"}, limits);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("(3000000 vertices)"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Readers, OutOfMemory, ::testing::Values(".ply", ".stl"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param + 1) == "ply" ? "OwnPlyReader" : "AssimpInTheChild";
                         });

// Each reader, ours (.ply) and assimp (.stl), in the confined child.
class EachReader : public ExistingMesh, public ::testing::WithParamInterface<const char*> {};

// When no child can be started the conversion fails: no reader runs
// unconfined instead.
TEST_P(EachReader, StopsWhenNoChildCanStart)
{
    // The tool runs as an ordinary user allowed no process beyond itself
    // (root would not be held to it); it must be able to read the model.
    ::chmod(scratch.path().c_str(), 0755);
    const std::string model = scratch / (std::string("grid") + GetParam());
    writeGrid(model, 4);
    ::chmod(model.c_str(), 0644);
    RunLimits limits;
    limits.asOrdinaryUser = true;
    limits.maxProcesses = 1;
#if defined(__SANITIZE_ADDRESS__)
    // LeakSanitizer checks at exit from a thread of its own, which the limit refuses.
    const char* options = std::getenv("ASAN_OPTIONS");
    limits.environment.push_back({"ASAN_OPTIONS", std::string(options ? options : "") + ":detect_leaks=0"});
#endif
    const ToolRun run = runSngtool({"convert", model, output.path()}, limits);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("cannot convert " + model + ": cannot start a child process"), std::string::npos)
        << run.err;
    expectUntouched();
}

// A model named through a link to a file kept elsewhere is read, by either
// reader: only the files a model names must lie in its folder.
TEST_P(EachReader, ReadsAModelNamedThroughALinkFromElsewhere)
{
    TempFolder elsewhere;
    const std::string target = elsewhere / (std::string("grid") + GetParam());
    writeGrid(target, 4);
    const std::string link = scratch / (std::string("link") + GetParam());
    std::filesystem::create_symlink(target, link);
    const ToolRun run = runSngtool({"convert", link, output.path()});
    EXPECT_EQ(run.status, 0) << run.err;
    // 32 triangles, each written twice: an open grid is shown from both sides.
    EXPECT_EQ(meshFileBytes(output.path())[0].size(), 2 * 32u * 3 * 12) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Readers, EachReader, ::testing::Values(".ply", ".stl"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param + 1) == "ply" ? "OwnPlyReader" : "Assimp";
                         });

TEST_F(ExistingMesh, ASuccessfulConversionReplacesAllThreeFiles)
{
    const ToolRun run = runSngtool({"convert", kModel, output.path()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> after = meshFileBytes(output.path());
    EXPECT_EQ(after[0].size(), 1368u * 3 * 12);
    EXPECT_EQ(after[1].size(), 1368u * 3 * 12);
    EXPECT_EQ(after[2].size(), 1368u * 3 * 16);
    EXPECT_EQ(folderEntries(output.path()), entriesBefore) << "temporary files were left";
}

}  // namespace
