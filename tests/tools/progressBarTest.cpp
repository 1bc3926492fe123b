// The progress bar: drawn on stderr for a large input when stderr is a
// terminal, never into a file or a pipe, and cleared before the tool ends.
// Catches: a bar in logs, no bar for the user, a bar left on the line.
#include <cstdint>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <pty.h>

#include <gtest/gtest.h>

#include "tests/tools/toolRunner.h"

namespace {

// A binary PLY of a triangle strip, large enough (about 10 MB) to want a bar.
void writeLargePly(const std::string& path)
{
    constexpr int kVertices = 400000;
    std::string ply = "ply\nformat binary_little_endian 1.0\nelement vertex " + std::to_string(kVertices) +
                      "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
                      std::to_string(kVertices - 2) + "\nproperty list uchar int vertex_indices\nend_header\n";
    for (int v = 0; v < kVertices; ++v) {
        const float p[3] = {float(v / 2), float(v % 2), 0};
        ply.append(reinterpret_cast<const char*>(p), sizeof(p));
    }
    for (int32_t t = 0; t + 2 < kVertices; ++t) {
        const uint8_t three = 3;
        const int32_t face[3] = {t, t + 1 + (t % 2), t + 2 - (t % 2)};
        ply.append(reinterpret_cast<const char*>(&three), 1);
        ply.append(reinterpret_cast<const char*>(face), sizeof(face));
    }
    writeBytes(path, ply);
}

// Runs sngtool with stdout and stderr on a new pseudo-terminal; returns what
// the terminal showed.
std::string runOnTerminal(const std::vector<std::string>& arguments, int& status)
{
    std::vector<char*> argv{const_cast<char*>(SNGTOOL_PATH)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        ::execv(SNGTOOL_PATH, argv.data());
        ::_exit(127);
    }
    std::string shown;
    char buffer[4096];
    for (ssize_t got; (got = ::read(terminal, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, size_t(got));
    ::close(terminal);
    ::waitpid(child, &status, 0);
    return shown;
}

TEST(ProgressBar, ShownOnATerminalForALargeInputOnly)
{
    TempFolder folder;
    writeLargePly(folder / "strip.ply");

    int status = -1;
    const std::string shown = runOnTerminal({"convert", folder / "strip.ply", folder.path()}, status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    EXPECT_NE(shown.find("converting strip.ply ["), std::string::npos) << shown;
    EXPECT_NE(shown.find("100%"), std::string::npos) << shown;
    // The bar's line is blanked before the summary line is printed.
    const size_t summary = shown.find(folder.path() + ": ");
    ASSERT_NE(summary, std::string::npos) << shown;
    EXPECT_EQ(shown.rfind('\r', summary), summary - 1) << "the summary does not start on a clean line";

    const ToolRun piped = runSngtool({"convert", folder / "strip.ply", folder.path()});
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "") << "a bar in a file";

    writeBytes(folder / "small.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const std::string small = runOnTerminal({"convert", folder / "small.obj", folder.path()}, status);
    EXPECT_EQ(small.find('['), std::string::npos) << "a bar for a small input: " << small;
}

}  // namespace
