// The conversion's confined child: reads the model through the files its
// parent hands over, converts it on the threads it is given, and hands back
// the result or why there is none.
#include "tools/sngtool/convert/convertChild.h"

#include <memory>
#include <new>

#include "tools/sngtool/convert/convertSteps.h"
#include "tools/sngtool/convert/handedFiles.h"
#include "tools/sngtool/convert/importScene.h"
#include "tools/sngtool/convert/meshTransfer.h"
#include "tools/sngtool/convert/parallelFor.h"
#include "tools/sngtool/convert/readObj.h"
#include "tools/sngtool/convert/readPly.h"
#include "tools/sngtool/convert/readStl.h"
#include "tools/sngtool/shared/toolError.h"

namespace {

// Our PLY, OBJ and STL readers when one takes the file, else assimp, every
// file opened by the parent.
ImportedScene readModel(const std::string& path, platform::ParentLink& parent, ProgressBar& progress)
{
    ImportedScene scene;
    const std::unique_ptr<platform::HandedFile> model = parent.open(path);
    if (model != nullptr && (readPlyMesh(*model, scene.mesh) || readObjMesh(*model, path, scene.mesh) ||
                             readStlMesh(*model, path, scene.mesh)))
        return scene;
    return readScene(path, progress, std::make_unique<HandedFiles>(parent));
}

void convertInChild(const std::vector<std::string>& arguments, platform::ParentLink& parent)
{
    try {
        const std::string& path = arguments.at(0);
        Arguments rest(arguments.begin() + 1, arguments.end());
        const ConvertOptions options = parseConvertOptions(rest);
        setWorkerCount(options.threads);
        const KeptWorkers workers;
        // Each step frees what it no longer needs; peak memory is what counts.
        platform::returnLargeBlocksWhenFreed();
        ProgressBar progress([&parent](double fraction) { parent.progress(fraction); });
        Conversion conversion = convertImported(path, readModel(path, parent, progress), options, progress);
        sendConversion(parent, conversion);
    } catch (const ToolError& error) {
        sendFailure(parent, HandBackResult::failed, error.what());
    } catch (const std::bad_alloc&) {
        sendFailure(parent, HandBackResult::outOfMemory, "");
    }
}

}  // namespace

const platform::ChildJob kConvertJob{"sngtool-convert", convertInChild};

std::vector<std::string> convertJobArguments(const std::string& input, const ConvertOptions& options)
{
    std::vector<std::string> arguments{input};
    const Arguments flags = convertOptionArguments(options);
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    return arguments;
}
