// The importer's child reading a model whose file fails part way (a disk's
// bad sector): the import ends with the system's reason and the file's name,
// whichever reader had it, never as a file assimp calls broken. The files
// are the parent's, stood in for by a link that hands out files failing
// from a given byte on. Catches: a failed read taken for the end of the file.
#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "tools/sngtool/convert/handedFiles.h"
#include "tools/sngtool/convert/importScene.h"
#include "tools/sngtool/convert/parallelFor.h"
#include "tools/sngtool/convert/readObj.h"
#include "tools/sngtool/convert/readPly.h"
#include "tools/sngtool/convert/readStl.h"
#include "tools/sngtool/shared/toolError.h"

namespace {

class FailingFile : public platform::HandedFile {
public:
    FailingFile(std::string bytes, uint64_t failsAt) : HandedFile(bytes.size()), bytes_(std::move(bytes)), failsAt_(failsAt) {}

private:
    size_t readAt(uint64_t offset, void* destination, size_t bytes) override
    {
        const uint64_t end = std::min<uint64_t>({offset + bytes, bytes_.size(), failsAt_});
        const size_t got = end > offset ? size_t(end - offset) : 0;
        std::memcpy(destination, bytes_.data() + offset, got);
        if (got < bytes && offset + got < bytes_.size())
            failedReading("Input/output error");
        return got;
    }

    std::string bytes_;
    uint64_t failsAt_;
};

class FailingFiles : public platform::ParentLink {
public:
    FailingFiles(std::string bytes, uint64_t failsAt) : bytes_(std::move(bytes)), failsAt_(failsAt) {}
    std::unique_ptr<platform::HandedFile> open(const std::string&) override
    {
        return std::make_unique<FailingFile>(bytes_, failsAt_);
    }
    void send(const void*, size_t) override {}
    void progress(double) override {}

private:
    std::string bytes_;
    uint64_t failsAt_;
};

struct FailingModel {
    const char* label;
    const char* path;
    std::string bytes;
    uint64_t failsAt;
};

void PrintTo(const FailingModel& value, std::ostream* out) { *out << value.label; }

const std::string kPly = "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
                         "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
const std::string kObj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

// A binary STL of a strip of `facets` triangles, long enough that its
// pieces are read side by side.
std::string binaryStl(uint32_t facets)
{
    std::string bytes(80, ' ');
    bytes.reserve(84 + size_t(facets) * 50);
    bytes.append(reinterpret_cast<const char*>(&facets), 4);
    for (uint32_t f = 0; f < facets; ++f) {
        const float values[12] = {0, 0, 1, float(f), 0, 0, float(f + 1), 0, 0, float(f), 1, 0};
        bytes.append(reinterpret_cast<const char*>(values), sizeof(values));
        bytes.append(2, '\0');
    }
    return bytes;
}
const std::string kStl = binaryStl(40000);

class ChildReadError : public ::testing::TestWithParam<FailingModel> {};

TEST_P(ChildReadError, EndsTheImportWithTheSystemsReason)
{
    const FailingModel& model = GetParam();
    FailingFiles files(model.bytes, model.failsAt);
    // As the child does: our PLY reader first, then assimp.
    std::unique_ptr<platform::HandedFile> file = files.open(model.path);
    IndexedMesh mesh;
    setWorkerCount(4);
    EXPECT_FALSE(readPlyMesh(*file, mesh) || readObjMesh(*file, model.path, mesh) || readStlMesh(*file, model.path, mesh));
    setWorkerCount(1);
    ProgressBar progress("test", false);
    try {
        readScene(model.path, progress, std::make_unique<HandedFiles>(files));
        FAIL() << "the import read a file that failed";
    } catch (const ToolError& error) {
        EXPECT_STREQ(error.what(), (std::string("cannot read ") + model.path + ": Input/output error").c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Models, ChildReadError,
                         ::testing::Values(FailingModel{"PlyInItsBody", "model.ply", kPly, kPly.size() - 10},
                                           FailingModel{"PlyInItsHeader", "model.ply", kPly, 20},
                                           FailingModel{"ObjPartWay", "model.obj", kObj, 12},
                                           FailingModel{"ObjAtItsStart", "model.obj", kObj, 0},
                                           FailingModel{"BinaryStlInALaterPiece", "model.stl", kStl, kStl.size() / 2}),
                         [](const ::testing::TestParamInfo<FailingModel>& info) { return info.param.label; });

TEST(ChildRead, AFileThatReadsWholeConverts)
{
    FailingFiles files(kObj, kObj.size());
    ProgressBar progress("test", false);
    EXPECT_EQ(readScene("model.obj", progress, std::make_unique<HandedFiles>(files)).mesh.positions.size(), 3u);
}

}  // namespace
