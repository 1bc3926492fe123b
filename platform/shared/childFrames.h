// The frames a confined child sends its parent, and the parent's reading of
// them. Each frame is a header and `length` bytes: data the receiver asked
// for, a request to open a file, a progress fraction, or (on Linux) why the
// child could not confine itself. The parent reads data straight into the
// receiver's memory and serves the other frames in between.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace platform {

enum class FrameKind : uint32_t { open = 1, data = 2, progress = 3, refusal = 4 };

struct FrameHeader {
    FrameKind kind;
    uint32_t reserved;
    uint64_t length;
};

// A path longer than this is not a file name but a misbehaving child.
constexpr uint64_t kLongestPath = 4096;

struct ChildMisbehaved {};  // a frame no honest child sends

// Reads the frames from the parent's end of a link. Link supplies
// readExactly(destination, count), watch() before each frame, serveOpen(path)
// that answers an open request, and refused(length) that reads a refusal's
// reason; each throws to end the reading.
template <class Link>
class FrameReader {
public:
    FrameReader(Link& link, std::function<void(double)> progress) : link_(link), progress_(std::move(progress)) {}

    // Fills `destination` from the data frames, serving the others between.
    void receive(void* destination, size_t count)
    {
        char* next = static_cast<char*>(destination);
        while (count > 0) {
            if (dataLeft_ == 0)
                nextDataFrame();
            const size_t part = size_t(std::min<uint64_t>(count, dataLeft_));
            link_.readExactly(next, part);
            next += part;
            count -= part;
            dataLeft_ -= part;
        }
    }

private:
    void nextDataFrame()
    {
        for (;;) {
            link_.watch();
            FrameHeader header{};
            link_.readExactly(&header, sizeof(header));
            switch (header.kind) {
            case FrameKind::data:
                if (header.length == 0)
                    continue;
                dataLeft_ = header.length;
                return;
            case FrameKind::open: {
                if (header.length == 0 || header.length > kLongestPath)
                    throw ChildMisbehaved{};
                std::string path(header.length, '\0');
                link_.readExactly(path.data(), path.size());
                link_.serveOpen(path);
                break;
            }
            case FrameKind::progress: {
                double fraction = 0;
                if (header.length != sizeof(fraction))
                    throw ChildMisbehaved{};
                link_.readExactly(&fraction, sizeof(fraction));
                if (progress_ && fraction >= 0 && fraction <= 1)
                    progress_(fraction);
                break;
            }
            case FrameKind::refusal:
                link_.refused(header.length);
                throw ChildMisbehaved{};
            default:
                throw ChildMisbehaved{};
            }
        }
    }

    Link& link_;
    std::function<void(double)> progress_;
    uint64_t dataLeft_ = 0;
};

}  // namespace platform
