// Outside text on the terminal: what could steer the terminal is shown
// escaped, letters of any language are kept, long text is cut, and every
// line sngtool prints stays short, losing the middle of its paths first.
#include "tools/sngtool/shared/printableText.h"
#include "tools/sngtool/shared/printLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct PrintableCase {
    const char* name;
    std::string text;
    std::string shown;
};

class PrintableTextTest : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableTextTest, ShowsTheTextSafely)
{
    EXPECT_EQ(printableText(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintableTextTest,
    ::testing::Values(
        PrintableCase{"plain", "spider.mtl", "spider.mtl"},
        PrintableCase{"letters", "B\xc3\xbcste \xe6\xa8\xa1\xe5\x9e\x8b.stl", "B\xc3\xbcste \xe6\xa8\xa1\xe5\x9e\x8b.stl"},
        // A file name that would retitle the terminal and ring its bell.
        PrintableCase{"titleSequence", "a\x1b]0;owned\x07.mtl", "a\\x1b]0;owned\\x07.mtl"},
        PrintableCase{"newlineAndTab", "one\ntwo\tthree\r", "one\\x0atwo\\x09three\\x0d"},
        PrintableCase{"delete", "x\x7fy", "x\\x7fy"},
        // U+009B is a one-character CSI to terminals that take C1 codes.
        PrintableCase{"c1Control", "x\xc2\x9b" "2J", "x\\xc2\\x9b2J"},
        PrintableCase{"directionOverride", "gpj.\xe2\x80\xae" "obj", "gpj.\\u202eobj"},
        PrintableCase{"notUtf8", "a\xff\xfe" "b", "a\\xff\\xfeb"},
        PrintableCase{"overlong", "\xc0\xaf", "\\xc0\\xaf"},
        PrintableCase{"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        PrintableCase{"cutShortSequence", "ab\xe6\xa8", "ab\\xe6\\xa8"},
        PrintableCase{"nul", std::string("a\0b", 3), "a\\x00b"}),
    [](const ::testing::TestParamInfo<PrintableCase>& info) { return std::string(info.param.name); });

TEST(PrintableText, CutsLongTextAfterTheGivenCharacters)
{
    EXPECT_EQ(printableText(std::string(200, 'a')), std::string(120, 'a') + "...");
    EXPECT_EQ(printableText(std::string(120, 'a')), std::string(120, 'a'));
    // Characters, not bytes: a cut never splits a letter.
    std::string letters;
    for (int i = 0; i < 10; ++i)
        letters += "\xc3\xbc";
    EXPECT_EQ(printableText(letters, 4), "\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc...");
    // An escaped byte counts as one character.
    EXPECT_EQ(printableText("\x1b\x1b\x1b", 2), "\\x1b\\x1b...");
}

TEST(PrintableMiddle, CutsTheMiddleOfLongTextInWholeCharacters)
{
    EXPECT_EQ(printableMiddle("/models/spider.obj", 40), "/models/spider.obj");
    EXPECT_EQ(printableMiddle(std::string(10, 'a') + std::string(10, 'b'), 13), "aaaaa...bbbbb");
    // Neither a letter nor an escape is split: each goes whole or not at all.
    EXPECT_EQ(printableMiddle("\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc", 7), "\xc3\xbc...\xc3\xbc");
    EXPECT_EQ(printableMiddle("\x1b\x1b\x1b\x1b", 11), "\\x1b...\\x1b");
}

// What printLine writes, read back from a file.
std::string printed(const std::string& line, const std::vector<std::string>& paths = {})
{
    std::FILE* file = std::tmpfile();
    printLine(file, line, paths);
    std::string text(size_t(std::ftell(file)), '\0');
    std::rewind(file);
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    return text;
}

TEST(PrintLine, KeepsEveryLineShortCuttingThePathsItNamesFirst)
{
    EXPECT_EQ(printed("sngtool convert: cannot read a\x1b.obj"), "sngtool convert: cannot read a\\x1b.obj\n");
    const std::string folder = "/home/user/" + std::string(300, 'f');
    const std::string model = folder + "/model.obj";
    const std::string line = "cannot convert " + model + ": nothing to show";
    const std::string shown = printed(line, {model});
    EXPECT_EQ(shown.size(), kMostLineBytes);
    // The path lost its middle; the line's own words are whole.
    EXPECT_EQ(shown.rfind("cannot convert /home/user/fff", 0), 0u) << shown;
    EXPECT_NE(shown.find("fff...fff"), std::string::npos) << shown;
    EXPECT_NE(shown.find("fff/model.obj: nothing to show\n"), std::string::npos) << shown;
    // Two paths share the cut; what lies between them stays.
    const std::string summary = printed(folder + ": 12 triangles from " + model + "; 0 turned", {folder, model});
    EXPECT_LE(summary.size(), kMostLineBytes);
    EXPECT_NE(summary.find(": 12 triangles from /home/user/"), std::string::npos) << summary;
    EXPECT_NE(summary.find("/model.obj; 0 turned\n"), std::string::npos) << summary;
}

}  // namespace
