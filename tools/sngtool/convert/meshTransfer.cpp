// The one list of the hand-back's fields both ends walk (eachField), and the
// arrays after them in the order of kMeshFiles.
#include "tools/sngtool/convert/meshTransfer.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <type_traits>

#include "platform/zeroedMemory.h"
#include "tools/sngtool/shared/toolError.h"

namespace {

// The child sends the arrays in pieces of up to 8 MB, made as they go
// (shownMesh.h); the parent writes them on in pieces of its own, smaller,
// as it holds several at once.
constexpr size_t kWrittenPieceBytes = size_t(1) << 20;

template <class Visit>
void eachField(HandBack& handBack, Visit&& visit)
{
    visit(handBack.result);
    visit(handBack.vertices);
    visit(handBack.turned);
    visit(handBack.doubled);
    visit(handBack.lines);
}

struct Sender {
    platform::ParentLink& parent;

    template <class T>
    void operator()(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        parent.send(&value, sizeof(value));
    }
    void operator()(const std::vector<std::string>& lines)
    {
        (*this)(uint64_t(lines.size()));
        for (const std::string& line : lines) {
            (*this)(uint64_t(line.size()));
            parent.send(line.data(), line.size());
        }
    }
};

struct Receiver {
    platform::ChildLink& child;
    const std::string& path;

    [[noreturn]] void damaged() const
    {
        throw ToolError("cannot convert " + path + ": the importer handed back a damaged mesh");
    }

    template <class T>
    void operator()(T& value)
    {
        child.receive(&value, sizeof(value));
    }
    void operator()(std::vector<std::string>& lines)
    {
        uint64_t count = 0;
        (*this)(count);
        if (count > kMostLines)
            damaged();
        lines.resize(size_t(count));
        for (std::string& line : lines) {
            uint64_t length = 0;
            (*this)(length);
            if (length > kLongestLine)
                damaged();
            line.resize(size_t(length));
            child.receive(line.data(), line.size());
        }
    }
};

// `text` cut to at most kLongestLine bytes, never inside a UTF-8 character.
std::string cutLine(const std::string& text)
{
    if (text.size() <= kLongestLine)
        return text;
    size_t end = kLongestLine;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
        --end;
    return text.substr(0, end);
}

// The notes within the bounds: the first ones, then how many more there were.
std::vector<std::string> boundedLines(const std::vector<std::string>& notes)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < notes.size(); ++i) {
        if (lines.size() + 1 == kMostLines && i + 1 < notes.size()) {
            lines.push_back("note: " + std::to_string(notes.size() - i) + " more notes not shown");
            break;
        }
        lines.push_back(cutLine(notes[i]));
    }
    return lines;
}

// Writes the pieces on threads of their own while the next ones arrive, one
// for each file, so that the copy out of the link and the copies into the
// three files overlap; a few pieces of memory, whatever the mesh's size.
class PieceWriter {
public:
    struct Piece {
        std::vector<char> bytes = std::vector<char>(kWrittenPieceBytes);
        size_t file = 0;
        size_t size = 0;
    };

    explicit PieceWriter(MeshWriter& writer) : writer_(writer)
    {
        for (Piece& piece : pieces_)
            free_.push_back(&piece);
        for (size_t file = 0; file < kMeshFiles.size(); ++file)
            threads_[file] = std::thread([this, file] { writeQueued(file); });
    }
    ~PieceWriter()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
        }
        changed_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }
    PieceWriter(const PieceWriter&) = delete;
    PieceWriter& operator=(const PieceWriter&) = delete;

    // A piece to fill, once one has been written; throws what writing threw.
    Piece& nextFree()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !free_.empty() || failure_; });
        if (failure_)
            std::rethrow_exception(failure_);
        Piece* piece = free_.front();
        free_.pop_front();
        return *piece;
    }

    void write(Piece& piece)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            queued_[piece.file].push_back(&piece);
        }
        changed_.notify_all();
    }

    // Waits until every piece is written; throws what writing threw.
    void finish()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return free_.size() == pieces_.size() || failure_; });
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    // The pieces of `file`, in the order they came.
    void writeQueued(size_t file)
    {
        std::deque<Piece*>& queued = queued_[file];
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return !queued.empty() || closing_ || failure_; });
            if (queued.empty() || failure_)
                return;
            Piece* piece = queued.front();
            queued.pop_front();
            lock.unlock();
            try {
                writer_.write(file, piece->bytes.data(), piece->size);
            } catch (...) {
                lock.lock();
                if (!failure_)
                    failure_ = std::current_exception();
                changed_.notify_all();
                return;
            }
            lock.lock();
            free_.push_back(piece);
            changed_.notify_all();
        }
    }

    MeshWriter& writer_;
    // Two for each file's thread, so that each has one to write while the next is filled.
    std::array<Piece, 2 * kMeshFiles.size()> pieces_;
    std::deque<Piece*> free_;
    std::array<std::deque<Piece*>, kMeshFiles.size()> queued_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool closing_ = false;
    std::exception_ptr failure_;
    std::array<std::thread, kMeshFiles.size()> threads_;
};

}  // namespace

void sendConversion(platform::ParentLink& parent, const Conversion& conversion)
{
    PieceMaker pieces(conversion.mesh);  // its memory before the first byte is sent
    HandBack handBack;
    handBack.result = HandBackResult::converted;
    handBack.vertices = conversion.mesh.vertexCount();
    handBack.turned = conversion.turned;
    handBack.doubled = conversion.doubled;
    handBack.lines = boundedLines(conversion.notes);
    eachField(handBack, Sender{parent});
    pieces.each([&parent](size_t vertices) { parent.send(&vertices, sizeof(uint64_t)); },
                [&parent](size_t, const char* bytes, size_t count) { parent.send(bytes, count); });
}

void sendFailure(platform::ParentLink& parent, HandBackResult result, const std::string& reason)
{
    HandBack handBack;
    handBack.result = result;
    if (!reason.empty())
        handBack.lines.push_back(cutLine(reason));
    eachField(handBack, Sender{parent});
}

HandBack receiveHandBack(platform::ChildLink& child, const std::string& path, uint64_t mostVertices)
{
    HandBack handBack;
    Receiver receiver{child, path};
    eachField(handBack, receiver);
    switch (handBack.result) {
    case HandBackResult::converted: {
        const uint64_t triangles = handBack.vertices / 3;
        if (handBack.vertices == 0 || handBack.vertices % 3 != 0 || handBack.vertices > mostVertices ||
            handBack.turned > triangles || handBack.doubled > triangles)
            receiver.damaged();
        break;
    }
    case HandBackResult::failed:
    case HandBackResult::outOfMemory:
        if (handBack.lines.size() > 1)
            receiver.damaged();
        break;
    default:
        receiver.damaged();
    }
    return handBack;
}

void receiveArrays(platform::ChildLink& child, const std::string& path, uint64_t vertices, MeshWriter& writer,
                   const std::function<void(double)>& progress)
{
    uint64_t total = 0;
    for (const MeshFile& file : kMeshFiles)
        total += vertices * file.vertexBytes;
    PieceWriter pieces(writer);
    uint64_t done = 0;
    for (uint64_t vertex = 0; vertex < vertices;) {
        uint64_t run = 0;
        child.receive(&run, sizeof(run));
        if (run == 0 || run > vertices - vertex)
            Receiver{child, path}.damaged();
        for (size_t file = 0; file < kMeshFiles.size(); ++file) {
            const uint64_t bytes = run * kMeshFiles[file].vertexBytes;
            for (uint64_t received = 0; received < bytes;) {
                PieceWriter::Piece& piece = pieces.nextFree();
                piece.file = file;
                piece.size = size_t(std::min<uint64_t>(kWrittenPieceBytes, bytes - received));
                child.receive(piece.bytes.data(), piece.size);
                pieces.write(piece);
                received += piece.size;
                done += piece.size;
                if (progress)
                    progress(double(done) / double(total));
            }
        }
        vertex += run;
    }
    pieces.finish();
}
