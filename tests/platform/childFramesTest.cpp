// The parent's reading of a confined child's frames, over a scripted link:
// data split across frames arrives whole with the other frames served
// between, and frames no honest child sends end the reading. Catches: a
// progress callback held by reference that is gone by the time a frame
// calls it (a reader made from a lambda), a damaged frame taken as data.
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/shared/childFrames.h"

namespace {

using platform::FrameHeader;
using platform::FrameKind;

std::string frame(FrameKind kind, const std::string& payload)
{
    const FrameHeader header{kind, 0, payload.size()};
    return std::string(reinterpret_cast<const char*>(&header), sizeof(header)) + payload;
}

std::string progressFrame(double fraction)
{
    return frame(FrameKind::progress, std::string(reinterpret_cast<const char*>(&fraction), sizeof(fraction)));
}

struct LinkEnded {};

// The parent's end of a link whose child sends `bytes` and then nothing.
class ScriptedLink {
public:
    explicit ScriptedLink(std::string bytes) : bytes_(std::move(bytes)) {}

    void readExactly(void* destination, size_t count)
    {
        if (count > bytes_.size() - at_)
            throw LinkEnded{};
        std::memcpy(destination, bytes_.data() + at_, count);
        at_ += count;
    }
    void watch() {}
    void serveOpen(const std::string& path) { opened.push_back(path); }
    void refused(uint64_t length) { refusedLength = length; }

    std::vector<std::string> opened;
    uint64_t refusedLength = 0;

private:
    std::string bytes_;
    size_t at_ = 0;
};

TEST(ChildFrames, DataArrivesWholeWithTheOtherFramesServedBetween)
{
    ScriptedLink link(frame(FrameKind::data, "ab") + progressFrame(0.25) + frame(FrameKind::open, "side.mtl") +
                      frame(FrameKind::data, "") + progressFrame(1.5) + progressFrame(std::nan("")) +
                      frame(FrameKind::data, "cdef") + progressFrame(0.75) + frame(FrameKind::data, "gh"));
    std::vector<double> progress;
    // Made from a lambda, as a caller would: the reader keeps its own copy.
    platform::FrameReader<ScriptedLink> reader(link, [&progress](double fraction) { progress.push_back(fraction); });

    std::string received(5, '\0');
    reader.receive(received.data(), 3);
    reader.receive(received.data() + 3, 2);
    EXPECT_EQ(received, "abcde");
    EXPECT_EQ(link.opened, std::vector<std::string>{"side.mtl"});
    EXPECT_EQ(progress, std::vector<double>{0.25}) << "a fraction outside 0 to 1 is no progress";
    std::string rest(3, '\0');
    reader.receive(rest.data(), 3);
    EXPECT_EQ(rest, "fgh");
    EXPECT_EQ(progress, (std::vector<double>{0.25, 0.75}));
}

struct DamagedCase {
    const char* label;
    std::string bytes;
};

void PrintTo(const DamagedCase& row, std::ostream* out) { *out << row.label; }

class DamagedFrame : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedFrame, EndsTheReadingAsMisbehaviour)
{
    ScriptedLink link(GetParam().bytes + frame(FrameKind::data, "x"));
    platform::FrameReader<ScriptedLink> reader(link, nullptr);
    char byte = 0;
    EXPECT_THROW(reader.receive(&byte, 1), platform::ChildMisbehaved);
    EXPECT_TRUE(link.opened.empty());
}

const DamagedCase kDamaged[] = {
    {"UnknownKind", frame(FrameKind(9), "x")},
    {"EmptyPath", frame(FrameKind::open, "")},
    {"PathLongerThanAnyFileName", frame(FrameKind::open, std::string(platform::kLongestPath + 1, 'a'))},
    {"ProgressOfTheWrongSize", frame(FrameKind::progress, "abcd")},
    {"Refusal", frame(FrameKind::refusal, "no filter")},
};

INSTANTIATE_TEST_SUITE_P(Frames, DamagedFrame, ::testing::ValuesIn(kDamaged),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.label; });

}  // namespace
