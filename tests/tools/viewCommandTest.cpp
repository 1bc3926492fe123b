// `sngtool view`: finds the viewer beside itself (installed) or in the build
// tree, runs a copy of it in a private folder that holds the converted mesh,
// passes on its exit status and removes the folder afterwards, whatever
// happens. Catches: a symlink instead of a copy, a folder left in the
// temporary folder (also when sngtool is asked to terminate), a lost exit
// status, the viewer looked up in PATH or the working directory.
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/toolRunner.h"

namespace {

namespace fs = std::filesystem;

const std::string kModel = std::string(ASSIMP_MODELS) + "/PLY/cube.ply";

// An install prefix: prefix/bin holding a copy of sngtool and, optionally, a
// stand-in viewer that records where it runs and what lies beside it.
class InstalledView : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(prefix / "bin");
        fs::copy_file(SNGTOOL_PATH, sngtool());
    }

    std::string sngtool() const { return prefix / "bin/sngtool"; }

    void installStandIn(int exitStatus, const std::string& where = "bin/sngview")
    {
        const std::string script = prefix / where;
        fs::create_directories(fs::path(script).parent_path());
        writeBytes(script, "#!/bin/sh\n"
                           "folder=$(cd \"$(dirname \"$0\")\" && pwd -P)\n"
                           "{ echo \"$folder\"; [ -L \"$0\" ] && echo symlink; ls \"$folder\";\n"
                           "  wc -c <\"$folder/Vertices.sng\"; } >\"$RECORD\"\n"
                           "exit " + std::to_string(exitStatus) + "\n");
        fs::permissions(script, fs::perms::owner_all);
    }

    ToolRun view(const std::vector<std::string>& arguments)
    {
        RunLimits limits;
        limits.environment = {{"TMPDIR", temporary.path()}, {"RECORD", record}};
        return runProgram(sngtool(), arguments, limits);
    }

    std::vector<std::string> recordLines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(readBytes(record));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    TempFolder prefix;
    TempFolder temporary;  // the TMPDIR of the command
    TempFolder scratch;
    const std::string record = scratch / "record";
};

TEST_F(InstalledView, RunsACopyBesideTheMeshAndPassesOnItsStatus)
{
    installStandIn(7);
    const ToolRun run = view({"view", kModel});
    EXPECT_EQ(run.status, 7) << run.err;

    const std::vector<std::string> lines = recordLines();
    ASSERT_EQ(lines.size(), 6u) << readBytes(record);
    const std::string folder = lines[0];
    EXPECT_EQ(folder.rfind(fs::canonical(temporary.path()).string() + "/", 0), 0u)
        << folder << " is not in TMPDIR";
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 5),
              (std::vector<std::string>{"Colors.sng", "Normals.sng", "Vertices.sng", "sngview"}))
        << "a copy of the viewer, not a link, beside the three files";
    EXPECT_EQ(lines[5], std::to_string(12 * 3 * 12)) << "the cube's 12 triangles";
    EXPECT_FALSE(fs::exists(folder)) << "the private folder was left behind";
    EXPECT_TRUE(folderEntries(temporary.path()).empty());
}

TEST_F(InstalledView, FollowsTheBinLinkIntoLib)
{
    // The installed layout: bin/sngview links to lib/sngview/sngview.
    installStandIn(3, "lib/sngview/sngview");
    fs::create_symlink("../lib/sngview/sngview", prefix / "bin/sngview");
    const ToolRun run = view({"view", kModel});
    EXPECT_EQ(run.status, 3) << run.err;
    const std::vector<std::string> lines = recordLines();
    ASSERT_EQ(lines.size(), 6u) << "the copy must be the program, not the link: " << readBytes(record);
    EXPECT_EQ(lines[4], "sngview");
    EXPECT_TRUE(folderEntries(temporary.path()).empty());
}

// Termination and hang-up requests go to sngtool alone (kill PID, a closed
// terminal) and are passed on; the terminal's interrupt and quit keys reach
// the whole process group, and sngtool outlives them to clean up while the
// viewer decides what they mean. Either way the viewer's end comes back as
// sngtool's status and the folder goes.
struct SignalCase {
    const char* label;
    int signal;
    bool toProcessGroup;
};

void PrintTo(const SignalCase& value, std::ostream* out) { *out << value.label; }

class ViewSignal : public InstalledView, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(ViewSignal, ReachesTheViewerAndTheFolderStillGoes)
{
    const SignalCase& c = GetParam();
    // A stand-in that records its folder, then waits to be ended (without a
    // core file when the quit key ends it).
    writeBytes(prefix / "bin/sngview", "#!/bin/sh\n"
                                       "ulimit -c 0\n"
                                       "dirname \"$0\" >\"$RECORD.tmp\"; mv \"$RECORD.tmp\" \"$RECORD\"\n"
                                       "exec sleep 60\n");
    fs::permissions(prefix / "bin/sngview", fs::perms::owner_all);
    const pid_t tool = ::fork();
    if (tool == 0) {
        ::setpgid(0, 0);  // a process group of its own, as a shell's job gets
        ::setenv("TMPDIR", temporary.path().c_str(), 1);
        ::setenv("RECORD", record.c_str(), 1);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, 1), ::dup2(devNull, 2);
        ::execl(sngtool().c_str(), "sngtool", "view", kModel.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(tool, 0);
    ::setpgid(tool, tool);
    for (int i = 0; i < 1000 && !fs::exists(record); ++i)
        ::usleep(10000);
    ASSERT_TRUE(fs::exists(record)) << "the stand-in viewer never started";
    const std::string folder = recordLines().at(0);
    ::kill(c.toProcessGroup ? -tool : tool, c.signal);
    int status = 0;
    ::waitpid(tool, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "sngtool itself was ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal) << "the viewer's end by the signal";
    EXPECT_FALSE(fs::exists(folder)) << "the private folder was left behind";
    EXPECT_TRUE(folderEntries(temporary.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, ViewSignal,
                         ::testing::Values(SignalCase{"Terminate", SIGTERM, false},
                                           SignalCase{"HangUp", SIGHUP, false},
                                           SignalCase{"InterruptKey", SIGINT, true},
                                           SignalCase{"QuitKey", SIGQUIT, true}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return info.param.label; });

// A copy that the system refuses to start: status 1, a message saying so and
// why, and no folder left.
enum class Unstartable { MissingInterpreter, NoexecFolder };

struct UnstartableCase {
    const char* label;
    Unstartable kind;
    const char* reason;
};

void PrintTo(const UnstartableCase& value, std::ostream* out) { *out << value.label; }

class UnstartableViewer : public InstalledView, public ::testing::WithParamInterface<UnstartableCase> {
protected:
    void TearDown() override
    {
        if (mounted)
            ::umount2(temporary.path().c_str(), MNT_DETACH);
    }

    // TMPDIR made noexec by a bind mount over itself, seen by this process and
    // its children only (a mount namespace of its own); what is written there
    // stays visible outside it.
    bool makeTemporaryNoexec()
    {
        const char* path = temporary.path().c_str();
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(path, path, nullptr, MS_BIND, nullptr) != 0)
            return false;
        mounted = true;
        return ::mount(nullptr, path, nullptr, MS_BIND | MS_REMOUNT | MS_NOEXEC, nullptr) == 0;
    }

    bool mounted = false;
};

TEST_P(UnstartableViewer, IsReportedAndTheFolderGoes)
{
    const UnstartableCase& c = GetParam();
    if (c.kind == Unstartable::NoexecFolder) {
        installStandIn(0);
        if (!makeTemporaryNoexec())
            GTEST_SKIP() << "no private mount namespace here (needs root)";
    } else {
        writeBytes(prefix / "bin/sngview", "#!/nonexistent/interpreter\ntouch \"$RECORD\"\n");
        fs::permissions(prefix / "bin/sngview", fs::perms::owner_all);
    }
    const ToolRun run = view({"view", kModel});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("sngtool view: cannot start the copy of the viewer: cannot run " +
                           fs::canonical(temporary.path()).string() + "/sngview-"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(record)) << "the viewer ran";
    EXPECT_TRUE(folderEntries(temporary.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Copies, UnstartableViewer,
    ::testing::Values(UnstartableCase{"MissingInterpreter", Unstartable::MissingInterpreter, "interpreter"},
                      UnstartableCase{"NoexecFolder", Unstartable::NoexecFolder, "mounted noexec"}),
    [](const ::testing::TestParamInfo<UnstartableCase>& info) { return info.param.label; });

TEST_F(InstalledView, TakesTheConversionOptions)
{
    installStandIn(0);
    const ToolRun run = view({"view", kModel, "--no-fit", "--flat"});
    EXPECT_EQ(run.status, 0) << run.err;
    const ToolRun bad = view({"view", kModel, "--up", "sideways"});
    EXPECT_EQ(bad.status, 2) << bad.err;
    EXPECT_TRUE(folderEntries(temporary.path()).empty());
}

TEST_F(InstalledView, AFailedConversionRunsNoViewerAndLeavesNothing)
{
    installStandIn(0);
    const ToolRun run = view({"view", std::string(ASSIMP_MODELS) + "/invalid/malformed.obj"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the file is broken"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(record)) << "the viewer ran";
    EXPECT_TRUE(folderEntries(temporary.path()).empty());
}

TEST_F(InstalledView, NoViewerBesideTheToolIsReported)
{
    const ToolRun run = view({"view", kModel});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot find the sngview executable"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(prefix / "bin/sngview"), std::string::npos) << run.err;
    EXPECT_TRUE(folderEntries(temporary.path()).empty());
}

// The real viewer from the build tree, with no display to open: it fails at
// startup, and its status comes back while the folder goes.
TEST(BuildTreeView, TheRealViewerFailingWithoutADisplayStillCleansUp)
{
    TempFolder temporary;
    RunLimits limits;
    limits.environment = {{"TMPDIR", temporary.path()}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    const ToolRun run = runSngtool({"view", kModel}, limits);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("sngview: "), std::string::npos) << "the viewer's own message: " << run.err;
    EXPECT_TRUE(folderEntries(temporary.path()).empty());
}

}  // namespace
