// Breaking one mesh file for the loader's and the viewer's bad-file tables.
#include "tests/mesh/brokenMeshFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/zeroedMemory.h"

namespace {

const char* breakageName(Breakage breakage)
{
    switch (breakage) {
    case Breakage::TooShort:
        return "TooShort";
    case Breakage::Missing:
        return "Missing";
    case Breakage::Directory:
        return "Directory";
    case Breakage::Fifo:
        return "Fifo";
    case Breakage::Unreadable:
        return "Unreadable";
    case Breakage::TooManyVertices:
        return "TooManyVertices";
    case Breakage::TooLargeForMemory:
        return "TooLargeForMemory";
    }
    return "?";
}

}  // namespace

std::string caseName(const testing::TestParamInfo<BadFileCase>& info)
{
    const std::string file = info.param.name;
    return file.substr(0, file.find('.')) + breakageName(info.param.breakage);
}

void PrintTo(const BadFileCase& c, std::ostream* out)
{
    *out << c.name << ' ' << breakageName(c.breakage) << " (" << c.reason << ')';
}

uint64_t verticesBeyondMemory()
{
    return platform::memoryCapacity() / 40 + 1;
}

void writeMeshWithBrokenFile(const MeshFolder& folder, const BadFileCase& c)
{
    writeMeshFiles(folder, 3);
    const std::string path = folder.file(c.name);
    ::unlink(path.c_str());
    switch (c.breakage) {
    case Breakage::TooShort:
        folder.write(c.name, patternBytes(6, 1));
        break;
    case Breakage::Missing:
        break;
    case Breakage::Directory:
        ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
        break;
    case Breakage::Fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        break;
    case Breakage::Unreadable:
        folder.write(c.name, patternBytes(48, 4));
        ASSERT_EQ(::chmod(path.c_str(), 0), 0);
        break;
    case Breakage::TooManyVertices:
        // 2^31 vertices, about 25.8 GB that take no disk space.
        folder.writeSparse(c.name, uint64_t(12) << 31);
        break;
    case Breakage::TooLargeForMemory:
        folder.writeSparse(c.name, verticesBeyondMemory() * 12);
        break;
    }
}
