// libFuzzer target for `sngtool info`: the same arbitrary mesh folders as the
// loader's target. The report must count what the viewer would, and anything
// it cannot measure must end in the tool's own error, never another exception.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/stagedMesh.h"
#include "tools/sngtool/info/meshInfo.h"
#include "tools/sngtool/shared/toolError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The report itself goes nowhere; libFuzzer writes to stderr.
    static std::FILE* silenced = std::freopen("/dev/null", "w", stdout);
    (void)silenced;

    FuzzedDataProvider input(data, size);
    const bool json = input.ConsumeBool();
    const StagedMesh staged = consumeMesh(input);
    std::string folder;
    if (!stageMesh(staged, folder))
        return -1;

    MeshInfo info;
    try {
        info = inspectMesh(folder);
        infoCommand(json ? Arguments{folder, "--json"} : Arguments{folder});
    } catch (const ToolError& error) {
        if (error.status != 1 || std::string(error.what()).find(folder) == std::string::npos)
            std::abort();
        return 0;
    }
    const uint64_t count = expectedCount(staged.vertices.length);
    if (staged.vertices.entry != Entry::file || static_cast<uint64_t>(info.vertices) != count)
        std::abort();
    if (info.triangles != info.vertices / 3 || info.trianglesShown > info.trianglesInView ||
        info.trianglesInView + info.degenerateTriangles > info.triangles ||
        info.nonFinitePositions > info.vertices || info.nonFiniteNormals > info.vertices ||
        info.nonFiniteColors > info.vertices)
        std::abort();
    return 0;
}
