// The real viewer finds its mesh beside its own executable, whatever the
// working directory, and a bad mesh file ends it with status 1 and one line
// naming the file and the reason, before the frame loop and without creating
// or changing a file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/zeroedMemory.h"
#include "tests/mesh/brokenMeshFile.h"
#include "tests/mesh/meshFolder.h"

namespace {

namespace fs = std::filesystem;

struct ViewerRun {
    int status = -1;  // exit status; -1 when it had to be stopped
    std::string errors;
};

// A copy of the viewer inside `folder`: /proc/self/exe then names the copy.
std::string stageViewer(const MeshFolder& folder)
{
    const std::string copy = folder.file("sngview");
    fs::copy_file(SNGVIEW_BINARY, copy);
    return copy;
}

// Runs `binary` from `workingDirectory`, stdin closed, and collects stderr.
ViewerRun runViewer(const std::string& binary, const std::string& workingDirectory, const MeshFolder& scratch)
{
    const std::string errorsFile = scratch.file("stderr.txt");
    const pid_t child = ::fork();
    if (child == 0) {
        const int input = ::open("/dev/null", O_RDONLY);
        const int errors = ::open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(input, 0);
        ::dup2(errors, 1);
        ::dup2(errors, 2);
        if (::chdir(workingDirectory.c_str()) != 0)
            ::_exit(126);
        ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ViewerRun run;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (status != -1 && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    std::ifstream in(errorsFile);
    run.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ::unlink(errorsFile.c_str());
    return run;
}

class ViewerFiles : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "the viewer needs a display (scripts/test starts one)";
    }

    MeshFolder program, workingDirectory, scratch;
};

TEST_F(ViewerFiles, AreReadFromTheProgramsFolderNotTheWorkingDirectory)
{
    // A whole mesh in the working directory, and beside the program one whose
    // position file holds no vertex: only the latter may be read.
    writeMeshFiles(workingDirectory, 3);
    writeMeshFiles(program, 3);
    program.write("Vertices.sng", patternBytes(6, 1));
    const std::string viewer = stageViewer(program);

    const ViewerRun run = runViewer(viewer, workingDirectory.path(), scratch);
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find(program.file("Vertices.sng")), std::string::npos) << run.errors;
}

TEST_F(ViewerFiles, AllThreeComeFromTheProgramsFolder)
{
    // Positions and normals beside the program load; the colours are only in
    // the working directory, so the viewer must stop at its own missing one.
    writeMeshFiles(workingDirectory, 3);
    writeMeshFiles(program, 3);
    ::unlink(program.file("Colors.sng").c_str());
    const std::string viewer = stageViewer(program);

    const ViewerRun run = runViewer(viewer, workingDirectory.path(), scratch);
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find(program.file("Colors.sng")), std::string::npos) << run.errors;
}

class ViewerBadFile : public ViewerFiles, public testing::WithParamInterface<BadFileCase> {};

TEST_P(ViewerBadFile, EndsWithStatus1AndOneLineNamingItAndChangesNothing)
{
    const BadFileCase c = GetParam();
    if (c.breakage == Breakage::TooLargeForMemory && verticesBeyondMemory() >= uint64_t(1) << 31)
        GTEST_SKIP() << "this machine holds the largest mesh numVerts can count";
    ASSERT_NO_FATAL_FAILURE(writeMeshWithBrokenFile(program, c));
    const std::string path = program.file(c.name);
    const std::string viewer = stageViewer(program);
    const auto before = program.snapshot();

    const ViewerRun run = runViewer(viewer, workingDirectory.path(), scratch);

    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_EQ(run.errors.rfind("sngview: ", 0), 0u) << run.errors;
    EXPECT_NE(run.errors.find(path), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << "one line: " << run.errors;
    EXPECT_EQ(program.snapshot(), before) << "nothing may be created or changed";
}

INSTANTIATE_TEST_SUITE_P(
    Files, ViewerBadFile,
    testing::Values(BadFileCase{"Vertices.sng", Breakage::TooShort, "no vertex"},
                    BadFileCase{"Vertices.sng", Breakage::Missing, "No such file"},
                    BadFileCase{"Normals.sng", Breakage::Missing, "No such file"},
                    BadFileCase{"Colors.sng", Breakage::Missing, "No such file"},
                    BadFileCase{"Vertices.sng", Breakage::Directory, "is a directory"},
                    BadFileCase{"Normals.sng", Breakage::Directory, "is a directory"},
                    BadFileCase{"Colors.sng", Breakage::Fifo, "not a regular file"},
                    BadFileCase{"Vertices.sng", Breakage::TooManyVertices, "2147483648 vertices"},
                    BadFileCase{"Vertices.sng", Breakage::TooLargeForMemory, "bytes of memory"}),
    caseName);

}  // namespace
