// Breaking one mesh file for the loader's and the viewer's bad-file tables.
#include "tests/mesh/brokenMeshFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/zeroedMemory.h"

// Stages a whole mesh and then swaps one of its files for a broken entry, so that only the named
// file can be the cause of a failure. The old file is unlinked first, since mkdir and mkfifo fail
// on a name that exists.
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
        // Six bytes are half a record, and the tie rounds to the even count, 0.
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
        // The mode is cleared only after the contents are written.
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
