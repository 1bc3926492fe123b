// `sngtool view`: finds the viewer beside itself (installed) or in the build
// tree, runs a copy of it in a private folder that holds the converted mesh,
// passes on its exit status and removes the folder afterwards, whatever
// happens. Catches: a symlink instead of a copy, a folder left in the
// temporary folder (also when sngtool is asked to terminate), a lost exit
// status, the viewer looked up in PATH or the working directory.
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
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

// The line of /proc/PID/status that starts with `field`.
std::string statusLine(const std::string& status, const std::string& field)
{
    const size_t start = status.find("\n" + field);
    return start == std::string::npos ? "" : status.substr(start + 1, status.find('\n', start + 1) - start - 1);
}

// sngtool holds signals back and ignores some while it works; the viewer
// must start with neither. The stand-in is cat, which prints its own status.
TEST_F(InstalledView, TheViewerStartsWithNoSignalHeldBackOrIgnored)
{
    writeBytes(prefix / "bin/sngview", "#!/bin/cat /proc/self/status\n");
    fs::permissions(prefix / "bin/sngview", fs::perms::owner_all);
    const ToolRun run = view({"view", kModel});
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_NE(statusLine(run.out, "SigBlk:"), "") << run.out;
    EXPECT_EQ(statusLine(run.out, "SigBlk:"), "SigBlk:\t0000000000000000");
    EXPECT_EQ(statusLine(run.out, "SigIgn:"), statusLine("\n" + readBytes("/proc/self/status"), "SigIgn:"))
        << "what sngtool inherited";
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

class ViewSignal : public InstalledView, public ::testing::WithParamInterface<SignalCase> {
protected:
    // Starts `sngtool view model` in a process group of its own, as a shell's
    // job gets, with stderr on `errorOutput` and no core file.
    pid_t startView(const std::string& model, int errorOutput)
    {
        const pid_t tool = ::fork();
        if (tool == 0) {
            ::setpgid(0, 0);
            ::setenv("TMPDIR", temporary.path().c_str(), 1);
            ::setenv("RECORD", record.c_str(), 1);
            const rlimit noCore = {0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            const int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, 1);
            ::dup2(errorOutput, 2);
            ::execl(sngtool().c_str(), "sngtool", "view", model.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (tool > 0)
            ::setpgid(tool, tool);
        return tool;
    }

    void signalView(pid_t tool) const { ::kill(GetParam().toProcessGroup ? -tool : tool, GetParam().signal); }
};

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
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t tool = startView(kModel, devNull);
    ::close(devNull);
    ASSERT_GT(tool, 0);
    for (int i = 0; i < 1000 && !fs::exists(record); ++i)
        ::usleep(10000);
    ASSERT_TRUE(fs::exists(record)) << "the stand-in viewer never started";
    const std::string folder = recordLines().at(0);
    signalView(tool);
    int status = 0;
    ::waitpid(tool, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "sngtool itself was ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal) << "the viewer's end by the signal";
    EXPECT_FALSE(fs::exists(folder)) << "the private folder was left behind";
    EXPECT_TRUE(folderEntries(temporary.path()).empty());
}

// A request that comes while the folder is being filled ends sngtool before
// the viewer starts, the folder removed, with the status of a program the
// signal ended. sngtool is held inside that stretch by its stderr: a pipe
// filled to the brim, so the note it prints once the mesh is written (on a
// dropped line) blocks until the signal has been sent and the pipe drained.
TEST_P(ViewSignal, WhileTheFolderIsFilledEndsBeforeTheViewer)
{
    const SignalCase& c = GetParam();
    installStandIn(0);
    const std::string model = scratch / "with a line.obj";
    writeBytes(model, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nl 1 2\n");
    int errors[2];
    ASSERT_EQ(::pipe2(errors, O_CLOEXEC), 0);
    ::fcntl(errors[1], F_SETFL, O_NONBLOCK);
    const std::string chunk(4096, 'x');
    while (::write(errors[1], chunk.data(), chunk.size()) > 0) {
    }
    while (::write(errors[1], "x", 1) > 0) {
    }
    ::fcntl(errors[1], F_SETFL, 0);
    const pid_t tool = startView(model, errors[1]);
    ::close(errors[1]);
    ASSERT_GT(tool, 0);

    // The folder is filled when the copy and the three files are in place.
    const std::vector<std::string> filled = {"Colors.sng", "Normals.sng", "Vertices.sng", "sngview"};
    std::string folder;
    for (int i = 0; i < 3000 && folder.empty(); ++i) {
        for (const std::string& entry : folderEntries(temporary.path()))
            if (folderEntries(temporary.path() + "/" + entry) == filled)
                folder = temporary.path() + "/" + entry;
        if (folder.empty())
            ::usleep(10000);
    }
    signalView(tool);
    std::string err;
    char buffer[65536];
    for (ssize_t got; (got = ::read(errors[0], buffer, sizeof(buffer))) > 0;)
        err.append(buffer, size_t(got));
    ::close(errors[0]);
    int status = 0;
    ::waitpid(tool, &status, 0);
    ASSERT_FALSE(folder.empty()) << "the folder was never filled";
    ASSERT_TRUE(WIFEXITED(status)) << "sngtool itself was ended by signal " << WTERMSIG(status);
    const std::string said = err.substr(std::min(err.find_first_not_of('x'), err.size()));
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal) << said;
    EXPECT_NE(said.find("dropped 1 points and lines"), std::string::npos) << "not held where the test meant: " << said;
    EXPECT_FALSE(fs::exists(record)) << "the viewer started";
    EXPECT_TRUE(folderEntries(temporary.path()).empty()) << "the private folder was left behind";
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

// What a desktop runs to open a model with sngtool: its path first, alone
// or with options. A name that is neither a command nor a file, or a
// folder, stays an unknown command.
TEST_F(InstalledView, AModelFileNamedFirstIsViewed)
{
    installStandIn(5);
    const ToolRun run = view({kModel, "--flat"});
    EXPECT_EQ(run.status, 5) << run.err;
    const std::vector<std::string> lines = recordLines();
    ASSERT_EQ(lines.size(), 6u) << readBytes(record);
    EXPECT_EQ(lines[5], std::to_string(12 * 3 * 12)) << "the cube's 12 triangles";
    EXPECT_TRUE(folderEntries(temporary.path()).empty());

    for (const std::string& notAModel : {scratch / "no such model.ply", scratch.path()}) {
        const ToolRun unknown = view({notAModel});
        EXPECT_EQ(unknown.status, 2) << notAModel;
        EXPECT_EQ(unknown.err.rfind("sngtool: unknown command '" + notAModel + "'", 0), 0u) << unknown.err;
    }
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

// A grid of `side` x `side` quads as an OBJ file: a model assimp reads.
void writeGridObj(const std::string& path, int side)
{
    std::ofstream out(path);
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            out << "v " << x << ' ' << y << " 0\n";
    const auto vertex = [side](int x, int y) { return y * (side + 1) + x + 1; };
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            out << "f " << vertex(x, y) << ' ' << vertex(x + 1, y) << ' ' << vertex(x + 1, y + 1) << ' '
                << vertex(x, y + 1) << '\n';
}

TEST_F(InstalledView, WhileTheViewerRunsTheToolHoldsLittleMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer holds freed memory back in its quarantine";
#endif
    // The stand-in records what its parent, sngtool, holds at that moment,
    // and the size of the mesh it wrote beside it.
    const std::string script = prefix / "bin/sngview";
    writeBytes(script, "#!/bin/sh\n"
                       "{ grep -E '^VmRSS:' /proc/$PPID/status | tr -s ' ' | cut -d' ' -f2;\n"
                       "  cat \"$(dirname \"$0\")\"/*.sng | wc -c; } >\"$RECORD\"\n");
    fs::permissions(script, fs::perms::owner_all);
    const std::string model = scratch / "grid.obj";
    writeGridObj(model, 320);  // 204 800 triangles

    const ToolRun run = view({"view", model});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = recordLines();
    ASSERT_EQ(lines.size(), 2u) << readBytes(record);
    const long now = std::stol(lines[0]), meshKilobytes = std::stol(lines[1]) / 1024;
    EXPECT_LT(now * 4, meshKilobytes) << "sngtool holds " << now << " kB for as long as the viewer runs, beside a mesh of "
                                      << meshKilobytes << " kB";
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
