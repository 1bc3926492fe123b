// What the parent takes from the conversion's child, driven through its
// receiving code by a child that sends scripted bytes: a hand-back whose
// counts disagree, that promises far more than it sends, or whose notes are
// too many or too long is refused, and nothing is written: no mesh, no
// temporary file. An honest one arrives byte for byte, every coordinate of
// it. Catches: a bound left unchecked, so that a child that was taken over
// makes the parent take memory or disk for what it claims, writes a mesh of
// arrays that disagree, or leaves temporary files behind; and an array
// handed on wrong.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "tests/support/tempFolder.h"
#include "tools/sngtool/convert/meshTransfer.h"
#include "tools/sngtool/shared/toolError.h"
#include "tools/sngtool/shared/utf8Path.h"
#include "tools/sngtool/shared/writeMesh.h"

namespace {

// The bytes of a hand-back, written out by hand as they cross.
template <class T>
void put(std::string& bytes, T value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

std::string header(uint32_t result, uint64_t vertices, uint64_t turned, uint64_t doubled,
                   const std::vector<std::string>& lines)
{
    std::string bytes;
    put(bytes, result);
    put(bytes, vertices);
    put(bytes, turned);
    put(bytes, doubled);
    put(bytes, uint64_t(lines.size()));
    for (const std::string& line : lines) {
        put(bytes, uint64_t(line.size()));
        bytes += line;
    }
    return bytes;
}

constexpr uint32_t kConverted = 0, kFailed = 1;

// Two triangles, every coordinate and channel a different value.
std::string honestArrays()
{
    std::string bytes;
    for (int array = 0; array < 3; ++array) {
        const int values = array == 2 ? 4 : 3;
        for (int i = 0; i < 6 * values; ++i)
            put(bytes, float(array * 100 + i) / 128.0f);
    }
    return bytes;
}

// The honest arrays as they cross: in runs of `counts` vertices, each its
// count and then its part of each array.
std::string inRuns(const std::vector<uint64_t>& counts)
{
    const std::string arrays = honestArrays();
    const size_t start[3] = {0, 72, 144}, vertexBytes[3] = {12, 12, 16};
    std::string bytes;
    uint64_t first = 0;
    for (const uint64_t count : counts) {
        put(bytes, count);
        for (int array = 0; array < 3; ++array)
            bytes += arrays.substr(start[array] + first * vertexBytes[array], count * vertexBytes[array]);
        first += count;
    }
    return bytes;
}

// What the scripted child sends for each case, and whether it then ends
// before sending the rest.
std::string script(const std::string& how)
{
    const std::vector<std::string> note = {"note: model.obj: a note"};
    if (how == "honest")
        return header(kConverted, 6, 1, 0, note) + inRuns({6});
    if (how == "honest in two runs")
        return header(kConverted, 6, 1, 0, note) + inRuns({3, 3});
    if (how == "a run of no vertices")
        return header(kConverted, 6, 0, 0, {}) + inRuns({0, 6});
    if (how == "a run past the end")
        return header(kConverted, 6, 0, 0, {}) + inRuns({3, 3}).substr(0, 8 + 3 * 40) + inRuns({4});
    if (how == "no vertices")
        return header(kConverted, 0, 0, 0, {});
    if (how == "not whole triangles")
        return header(kConverted, 7, 0, 0, {}) + std::string(7 * 40, '\0');
    if (how == "more than the cap holds")
        return header(kConverted, 3000, 0, 0, {});
    if (how == "more than the viewer loads")
        return header(kConverted, 3ull << 31, 0, 0, {});
    if (how == "more turned than triangles")
        return header(kConverted, 6, 3, 0, {}) + honestArrays();
    if (how == "unknown result")
        return header(9, 6, 0, 0, {}) + honestArrays();
    if (how == "too many notes")
        return header(kConverted, 6, 0, 0, std::vector<std::string>(kMostLines + 1, "note")) + honestArrays();
    if (how == "a note too long")
        return header(kConverted, 6, 0, 0, {std::string(kLongestLine + 1, 'n')}) + honestArrays();
    if (how == "a failure with two reasons")
        return header(kFailed, 0, 0, 0, {"cannot convert model.obj: one", "two"});
    if (how == "a failure")
        return header(kFailed, 0, 0, 0, {"cannot convert model.obj: the file is broken (\x1b]0;x\x07)"});
    if (how == "arrays cut short")
        return header(kConverted, 6, 0, 0, {}) + inRuns({6}).substr(0, 8 + 6 * 12);
    if (how == "far more than it sends") {
        std::string bytes = header(kConverted, 30'000'000, 0, 0, {});
        put(bytes, uint64_t(30'000'000));  // one run of them all
        return bytes + std::string(size_t(64) << 20, '\x7f');
    }
    if (how == "header cut short")
        return header(kConverted, 6, 0, 0, {}).substr(0, 11);
    return {};
}

void sendScript(const std::vector<std::string>& arguments, platform::ParentLink& parent)
{
    const std::string bytes = script(arguments.at(0));
    for (size_t sent = 0; sent < bytes.size(); sent += size_t(1) << 20)
        parent.send(bytes.data() + sent, std::min(bytes.size() - sent, size_t(1) << 20));
}

const platform::ChildJob kScripted{"hand-back-test", sendScript};

enum class Expected { written, damaged, refusedByTheWriter, childEnded, failed };

struct HandBackCase {
    const char* label;
    const char* how;
    Expected expected;
    uint64_t mostVertices = 1500;
};

void PrintTo(const HandBackCase& value, std::ostream* out) { *out << value.label; }

const HandBackCase kHandBacks[] = {
    {"Honest", "honest", Expected::written},
    {"HonestInTwoRuns", "honest in two runs", Expected::written},
    {"ARunOfNoVertices", "a run of no vertices", Expected::damaged},
    {"ARunPastTheEnd", "a run past the end", Expected::damaged},
    {"NoVertices", "no vertices", Expected::damaged},
    {"NotWholeTriangles", "not whole triangles", Expected::damaged},
    {"MoreThanTheCapHolds", "more than the cap holds", Expected::damaged},
    {"MoreThanTheViewerLoads", "more than the viewer loads", Expected::refusedByTheWriter,
     std::numeric_limits<uint64_t>::max()},
    {"MoreTurnedThanTriangles", "more turned than triangles", Expected::damaged},
    {"UnknownResult", "unknown result", Expected::damaged},
    {"TooManyNotes", "too many notes", Expected::damaged},
    {"ANoteTooLong", "a note too long", Expected::damaged},
    {"AFailureWithTwoReasons", "a failure with two reasons", Expected::damaged},
    {"AFailure", "a failure", Expected::failed},
    {"ArraysCutShort", "arrays cut short", Expected::childEnded},
    {"FarMoreThanItSends", "far more than it sends", Expected::childEnded, 40'000'000},
    {"HeaderCutShort", "header cut short", Expected::childEnded},
};

// The largest resident set this process has had, in bytes; 0 on Windows
// (under Wine /proc tells Wine's own) and with AddressSanitizer (its shadow
// memory and quarantine).
uint64_t peakResident()
{
#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoull(line.substr(6)) << 10;
#endif
    return 0;
}

std::vector<std::string> entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(utf8Path(folder)))
        names.push_back(utf8Text(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(utf8Path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class HandBackFromAHostileChild : public ::testing::TestWithParam<HandBackCase> {};

TEST_P(HandBackFromAHostileChild, IsRefusedBeforeAnythingIsWritten)
{
    const HandBackCase& row = GetParam();
    TempFolder folder;
    HandBack handBack;
    platform::ChildOutcome outcome;
    std::string error;
    {
        // The parent's side as a conversion runs it: the mesh is committed
        // only when the child handed everything back.
        std::optional<MeshWriter> writer;
        try {
            outcome = platform::runConfined(
                kScripted, {row.how}, {},
                [&](platform::ChildLink& child) {
                    handBack = receiveHandBack(child, "model.obj", row.mostVertices);
                    if (handBack.result != HandBackResult::converted)
                        return;
                    writer.emplace(folder.path(), handBack.vertices);
                    receiveArrays(child, "model.obj", handBack.vertices, *writer, nullptr);
                },
                nullptr);
            if (outcome.ending == platform::ChildEnding::handedBack && writer)
                writer->commit();
        } catch (const ToolError& refused) {
            error = refused.what();
        }
    }
    // A piece at a time, whatever the child claims or sends.
    if (peakResident() != 0) {
        EXPECT_LT(peakResident(), uint64_t(48) << 20) << "the parent held what the child sent";
    }

    switch (row.expected) {
    case Expected::written: {
        ASSERT_EQ(error, "");
        EXPECT_EQ(handBack.lines, std::vector<std::string>{"note: model.obj: a note"});
        EXPECT_EQ(handBack.turned, 1u);
        const std::string sent = honestArrays();
        EXPECT_TRUE(fileBytes(folder / "Vertices.sng") == sent.substr(0, 72)) << "positions, x, y and z";
        EXPECT_TRUE(fileBytes(folder / "Normals.sng") == sent.substr(72, 72));
        EXPECT_TRUE(fileBytes(folder / "Colors.sng") == sent.substr(144, 96));
        EXPECT_EQ(entries(folder.path()), (std::vector<std::string>{"Colors.sng", "Normals.sng", "Vertices.sng"}));
        return;
    }
    case Expected::damaged:
        EXPECT_EQ(error, "cannot convert model.obj: the importer handed back a damaged mesh");
        break;
    case Expected::refusedByTheWriter:
        EXPECT_EQ(error, "6442450944 vertices are more than the viewer can load (2147483647)");
        break;
    case Expected::childEnded:
        EXPECT_EQ(error, "");
        EXPECT_EQ(int(outcome.ending), int(platform::ChildEnding::gaveUp));
        EXPECT_EQ(outcome.cause, "status 0");
        break;
    case Expected::failed:
        EXPECT_EQ(error, "");
        EXPECT_EQ(int(handBack.result), int(HandBackResult::failed));
        EXPECT_EQ(handBack.lines.size(), 1u);
        break;
    }
    EXPECT_TRUE(entries(folder.path()).empty()) << "files were left: " << ::testing::PrintToString(entries(folder.path()));
}

INSTANTIATE_TEST_SUITE_P(Cases, HandBackFromAHostileChild, ::testing::ValuesIn(kHandBacks),
                         [](const ::testing::TestParamInfo<HandBackCase>& info) { return info.param.label; });

}  // namespace

// The test program is its own child on Windows, started again with the
// job's name.
int main(int argc, char** argv)
{
    const int childStatus = platform::runConfinedChild(platform::toolArguments(argc, argv), {kScripted});
    if (childStatus >= 0)
        return childStatus;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
