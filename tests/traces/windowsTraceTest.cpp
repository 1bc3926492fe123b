// The frame clock's and the camera's arithmetic give the same bits in the
// Windows build as here: each scripted run (traces.h) made by the Windows
// build under Wine is compared line for line with the same run made in this
// process. A different sine, cosine, rounding or conversion in the other
// system's runtime or compiler shows as the first frame and field that differ.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/tools/windowsBuild.h"
#include "tests/traces/traces.h"

namespace {

std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> all;
    for (std::string word; in >> word;)
        all.push_back(word);
    return all;
}

// "" when the traces are the same, else where they first part.
std::string firstDifference(const Trace& linux, const std::vector<std::string>& windows)
{
    const std::vector<std::string> fields = words(linux.at(0));
    for (size_t line = 0; line < linux.size() && line < windows.size(); ++line) {
        if (windows[line] == linux[line])
            continue;
        const std::vector<std::string> ours = words(linux[line]), theirs = words(windows[line]);
        size_t field = 0;
        while (field < ours.size() && field < theirs.size() && ours[field] == theirs[field])
            ++field;
        std::ostringstream where;
        where << "frame " << line << ", " << (field < fields.size() ? fields[field] : "line") << ": Windows "
              << (field < theirs.size() ? theirs[field] : "nothing") << ", Linux "
              << (field < ours.size() ? ours[field] : "nothing");
        return where.str();
    }
    if (windows.size() != linux.size())
        return "Windows gave " + std::to_string(windows.size()) + " lines, Linux " + std::to_string(linux.size());
    return "";
}

class WindowsTrace : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowsTrace, IsTheLinuxBuildsBitForBit)
{
    SKIP_WITHOUT_WINDOWS_PROGRAM(TRACE_PROGRAM_EXE);
    const Trace linux = namedTrace(GetParam());
    ASSERT_FALSE(linux.empty());
    const ToolRun windows = runWindowsProgram(TRACE_PROGRAM_EXE, {GetParam()});
    ASSERT_EQ(windows.status, 0) << windows.err;
    std::vector<std::string> lines;
    std::istringstream in(windows.out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_EQ(firstDifference(linux, lines), "");
}

INSTANTIATE_TEST_SUITE_P(Runs, WindowsTrace, ::testing::Values("clock", "flight"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
