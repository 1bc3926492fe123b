// sngtool's command line around `demo`: usage on --help with status 0, usage
// and a non-zero status on bad arguments, a clear message and status 1 for a
// folder that cannot take the mesh, and nothing written in any of those cases.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/demo/sngtoolRun.h"
#include "tests/mesh/meshFolder.h"

namespace {

// Runs the built tool with good and bad command lines and checks which stream carries the text as
// well as the exit status. Help goes to stdout with nothing on stderr, and bad arguments do the
// reverse. A refused folder gives a single line on stderr and leaves the surrounding folder as it
// was.
TEST(SngtoolHelp, ListsTheDemoCommandOnStdoutWithStatus0)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"demo", "--help"}}) {
        const ToolRun run = runSngtool(arguments);
        EXPECT_EQ(run.status, 0) << arguments.back();
        EXPECT_NE(run.out.find("sngtool demo DIR"), std::string::npos) << run.out;
        EXPECT_EQ(run.errors, "");
    }
}

struct BadArguments {
    const char* name;
    std::vector<std::string> arguments;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadArguments. Failures then show the command line, such as "sngtool demo --fast".
void PrintTo(const BadArguments& c, std::ostream* out)
{
    *out << "sngtool";
    for (const std::string& argument : c.arguments)
        *out << ' ' << argument;
}

class SngtoolBadArguments : public testing::TestWithParam<BadArguments> {};

TEST_P(SngtoolBadArguments, GiveUsageOnStderrAndStatus2)
{
    const ToolRun run = runSngtool(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("usage: sngtool"), std::string::npos) << run.errors;
    EXPECT_EQ(run.out, "");
}

// Each name becomes part of a test name, so it must be unique here and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SngtoolBadArguments,
    testing::Values(BadArguments{"NoCommand", {}}, BadArguments{"UnknownCommand", {"demos", "/tmp"}},
                    BadArguments{"NoFolder", {"demo"}}, BadArguments{"TwoFolders", {"demo", "/tmp", "/tmp"}},
                    BadArguments{"AnOption", {"demo", "--fast"}}),
    [](const testing::TestParamInfo<BadArguments>& info) { return info.param.name; });

TEST(SngtoolDemo, AFolderThatIsMissingOrAFileIsRefusedNamingItAndNothingIsWritten)
{
    MeshFolder folder;
    folder.write("plain", {1, 2, 3});
    // Taken after the plain file is written, so the comparison at the end catches leftovers from
    // either run.
    const auto before = folder.snapshot();
    for (const std::string& target : {folder.file("missing"), folder.file("plain")}) {
        const ToolRun run = runSngtool({"demo", target});
        EXPECT_EQ(run.status, 1) << target;
        EXPECT_NE(run.errors.find(target), std::string::npos) << run.errors;
        // The first newline must be the last character, which rules out a second line and a
        // missing line end. Empty output would also pass, since 0 - 1 wraps to npos, but the
        // search for the target fails on it.
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << "one line: " << run.errors;
    }
    EXPECT_EQ(folder.snapshot(), before);
}

}  // namespace
