// The jobs and helpers the confined-child tests of every platform share.
#include "tests/platform/confinedChildCases.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

namespace confinedChildCases {

using platform::ChildEnding;

namespace {

// Sends an 8-byte length and then the bytes, the order readInChild receives them in. A null file
// is no failure of the job: the text "refused" goes back in place of the content.
void readThroughParent(const std::vector<std::string>& arguments, platform::ParentLink& parent)
{
    std::unique_ptr<platform::HandedFile> file = parent.open(arguments.at(0));
    std::string bytes = "refused";
    if (file) {
        bytes.assign(size_t(file->length()), '\0');
        // Cuts the buffer to what read returned, so the length sent matches the bytes that follow.
        bytes.resize(file->read(bytes.data(), bytes.size()));
    }
    const uint64_t length = bytes.size();
    parent.send(&length, sizeof(length));
    parent.send(bytes.data(), bytes.size());
}

void handBackMuch(const std::vector<std::string>& arguments, platform::ParentLink& parent)
{
    std::vector<uint32_t> values(std::stoul(arguments.at(0)));
    // Keeps the low 32 bits of the product, so index 2 gives 1013904226. The receiving test
    // recomputes the same formula, so the two must change together.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = uint32_t(i * 2654435761u);
    parent.progress(0.5);
    parent.send(values.data(), values.size() * sizeof(uint32_t));
}

void allocate(const std::vector<std::string>& arguments, platform::ParentLink& parent)
{
    char result = 'y';
    try {
        const size_t bytes = std::stoull(arguments.at(0));
        // Filling with ones writes to the whole block, so the memory is really used and not just
        // reserved.
        std::vector<char> block(bytes, 1);  // every page touched
        result = block.size() == bytes ? 'y' : '?';
    } catch (const std::bad_alloc&) {
        // Catching the failure lets the child end normally and report it as a byte.
        result = 'n';
    }
    parent.send(&result, 1);
}

void spin(const std::vector<std::string>& arguments, platform::ParentLink& parent)
{
    // The files are opened before the first byte is sent, so a parent that times from that byte
    // has already dealt with them.
    for (size_t file = 1; file < arguments.size(); ++file)
        parent.open(arguments[file]);
    const char started = 's';
    parent.send(&started, 1);
    if (arguments.at(0) == "wait") {
        // A wait no one ends, in a call the sandbox allows: no CPU time passes.
        std::mutex lock;
        std::condition_variable never;
        std::unique_lock<std::mutex> held(lock);
        // The predicate is always false, so even a spurious wakeup goes back to waiting and the
        // job never gets past this line.
        never.wait(held, [] { return false; });
    }
    const auto spinForever = [] {
        // The volatile counter makes each pass a visible side effect; without it the compiler
        // could assume that the loop ends and remove it.
        for (volatile unsigned long i = 0;; i = i + 1) {
        }
    };
    if (arguments.at(0) == "spin on a worker") {
        // The main thread waits and takes no CPU time.
        std::thread worker(spinForever);
        // The worker never returns, so join blocks for good and the spin below is not reached on
        // the main thread.
        worker.join();
    }
    spinForever();
}

}  // namespace

// The header's extern declarations give these constants external linkage; a namespace-scope const
// would otherwise be private to this file.
const platform::ChildJob kReadThroughParent{"confined-read", readThroughParent};
const platform::ChildJob kHandBackMuch{"confined-much", handBackMuch};
const platform::ChildJob kAllocate{"confined-allocate", allocate};
const platform::ChildJob kSpin{"confined-spin", spin};

platform::ChildOutcome runJob(const platform::ChildJob& job, const std::vector<std::string>& arguments,
                              const platform::ChildLimits& limits, std::string* received, size_t bytes)
{
    return platform::runConfined(
        job, arguments, limits,
        [&](platform::ChildLink& child) {
            // The bytes go to a local string first, so RECEIVED keeps its old value unless the
            // whole receive succeeds. expectTheRowsEnding relies on this to find an empty string
            // when nothing was handed back.
            std::string got(bytes, '\0');
            child.receive(got.data(), got.size());
            if (received != nullptr)
                *received = got;
        },
        nullptr);
}

std::string readInChild(const std::string& path, const std::string& folder, const std::string& namedFile)
{
    platform::ChildLimits limits;
    limits.folder = folder;
    limits.namedFile = namedFile;
    std::string bytes;
    const platform::ChildOutcome outcome = platform::runConfined(
        kReadThroughParent, {path}, limits,
        [&](platform::ChildLink& child) {
            uint64_t length = 0;
            child.receive(&length, sizeof(length));
            bytes.resize(length);
            child.receive(bytes.data(), bytes.size());
        },
        nullptr);
    // A refused file also ends as handedBack, so callers tell it apart by the text. A failed
    // expectation does not stop the function, which still returns what it has.
    EXPECT_EQ(int(outcome.ending), int(ChildEnding::handedBack)) << outcome.cause;
    return bytes;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(std::filesystem::u8path(path), std::ios::binary);
    file << bytes;
    // Closing flushes the buffer, so a write error that shows only then is caught by the check
    // below. The ASSERT returns from this function only; the caller carries on.
    file.close();
    ASSERT_TRUE(file) << "cannot write " << path;
}

std::string makeModelsFolder(const std::string& outside)
{
    const std::string folder = outside + "/models";
    std::filesystem::create_directories(std::filesystem::u8path(folder + "/textures"));
    writeFile(folder + "/model.obj", "v 0 0 0\n");
    writeFile(folder + "/textures/side.mtl", "newmtl a\n");
    writeFile(outside + "/secret.txt", "secret\n");
    return folder;
}

void expectTheFolderRules(const std::string& folder, const std::string& outside)
{
    EXPECT_EQ(readInChild(folder + "/model.obj", folder), "v 0 0 0\n");
    EXPECT_EQ(readInChild(folder + "/textures/side.mtl", folder), "newmtl a\n");
    // The path leaves textures but still resolves inside the folder, while the next one climbs out
    // of it and must be refused.
    EXPECT_EQ(readInChild(folder + "/textures/../model.obj", folder), "v 0 0 0\n");
    EXPECT_EQ(readInChild(folder + "/../secret.txt", folder), "refused");
    EXPECT_EQ(readInChild(outside + "/secret.txt", folder), "refused");
    EXPECT_EQ(readInChild(folder + "/missing.mtl", folder), "refused");
}

void PrintTo(const EndingCase& row, std::ostream* out) { *out << row.label; }

std::string caseName(const ::testing::TestParamInfo<EndingCase>& info) { return info.param.label; }

void expectTheRowsEnding(const platform::ChildJob& job, const EndingCase& row, const std::vector<std::string>& more)
{
    // The row's text becomes argument 0, so the entries of MORE start at argument 1.
    std::vector<std::string> arguments{row.what};
    arguments.insert(arguments.end(), more.begin(), more.end());
    std::string received;
    const platform::ChildOutcome outcome = runJob(job, arguments, {}, &received);
    EXPECT_EQ(int(outcome.ending), int(row.ending));
    EXPECT_EQ(outcome.cause, row.cause);
    EXPECT_EQ(received, row.ending == ChildEnding::handedBack ? "x" : "");
}

void expectTheCapToMakeAllocationsFail()
{
    platform::ChildLimits limits;
    // The cap is 536870912 bytes: 67108864 fit under it and 1073741824 cannot. A child that was
    // killed instead of seeing the allocation fail would leave its string empty, which matches
    // neither letter.
    limits.addressSpace = 512ull << 20;
    std::string small, large;
    runJob(kAllocate, {std::to_string(64 << 20)}, limits, &small);
    runJob(kAllocate, {std::to_string(1ull << 30)}, limits, &large);
    EXPECT_EQ(small, "y");
    EXPECT_EQ(large, "n");
}

}  // namespace confinedChildCases
