// `sngtool view MODEL`: converts into a private folder beside a copy of the
// viewer, runs it there and removes the folder afterwards. A copy, not a
// link: the viewer reads the folder of its real executable.
#include "tools/sngtool/view/viewCommand.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/platform.h"
#include "platform/process.h"
#include "tools/sngtool/convert/convertCommand.h"
#include "tools/sngtool/convert/convertOptions.h"
#include "tools/sngtool/convert/convertParent.h"
#include "tools/sngtool/shared/toolError.h"
#include "tools/sngtool/shared/utf8Path.h"

namespace {

namespace fs = std::filesystem;

// Removes the folder when the command ends, whichever way it ends.
class FolderRemover {
public:
    explicit FolderRemover(fs::path folder) : folder_(std::move(folder)) {}
    ~FolderRemover()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    FolderRemover(const FolderRemover&) = delete;
    FolderRemover& operator=(const FolderRemover&) = delete;

private:
    fs::path folder_;
};

bool isExecutableFile(const fs::path& path)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return !error && fs::is_regular_file(status) &&
           (status.permissions() & fs::perms::owner_exec) != fs::perms::none;
}

// What an exec failure most likely means for a copy that is in place.
std::string whyNotStarted(const std::error_code& reason, const fs::path& temporary)
{
    if (reason == std::errc::permission_denied || reason == std::errc::operation_not_permitted)
        return " (is " + utf8Text(temporary) + " mounted noexec? Point TMPDIR at a folder that may hold programs)";
    if (reason == std::errc::no_such_file_or_directory)
        return " (the program it needs to start, its interpreter or loader, is missing)";
    return "";
}

}  // namespace

std::string findViewer()
{
    std::string self;
    try {
        self = platform::executablePath();
    } catch (const std::exception& error) {
        throw ToolError(std::string("cannot find the viewer: ") + error.what());
    }
    const fs::path folder = utf8Path(self).parent_path();
    const std::string viewerName = platform::executableFileName("sngview");
    // Installed, bin/sngview (a link into lib/sngview) lies beside bin/sngtool;
    // in the build tree sngtool sits two levels below the viewer
    // (tools/sngtool/). Links are resolved: the copy must be the program.
    const fs::path candidates[] = {folder / viewerName, folder / ".." / "lib" / "sngview" / viewerName,
                                   folder / ".." / ".." / viewerName};
    std::string looked;
    for (const fs::path& candidate : candidates) {
        if (isExecutableFile(candidate)) {
            std::error_code error;
            const fs::path real = fs::canonical(candidate, error);
            return utf8Text(error ? candidate.lexically_normal() : real);
        }
        looked += (looked.empty() ? "" : ", ") + utf8Text(candidate.lexically_normal());
    }
    throw ToolError("cannot find the sngview executable: looked for " + looked);
}

int viewCommand(const Arguments& arguments)
{
    Arguments positional = arguments;
    const ConvertOptions options = parseConvertOptions(positional);
    if (positional.size() != 1)
        throw ToolError("expected one model file", 2);
    const std::string viewer = findViewer();

    std::error_code error;
    fs::path parent = fs::temp_directory_path(error);
    if (error)
        parent = "/tmp";
    // The folder is made once the child hands back a mesh, and filling it
    // can take a second or more: a request to end meanwhile must not leave
    // it behind. One that came ends the command before the viewer starts, the
    // folder removed, with the status of a program it ended.
    std::optional<platform::HeldInterruptions> interruptions;
    std::optional<FolderRemover> remover;
    fs::path copy;
    const auto makeFolder = [&] {
        interruptions.emplace();
        std::string folder;
        try {
            folder = platform::makePrivateFolder(utf8Text(parent), "sngview-");
        } catch (const std::exception& failure) {
            throw ToolError(failure.what());
        }
        remover.emplace(utf8Path(folder));
        copy = utf8Path(folder) / platform::executableFileName("sngview");
        std::error_code copyError;
        if (!fs::copy_file(utf8Path(viewer), copy, copyError))
            throw ToolError("cannot copy " + viewer + " to " + utf8Text(copy) + ": " + copyError.message());
        fs::permissions(copy, fs::perms::owner_all, copyError);
        return folder;
    };
    ProgressBar progress = conversionProgress(positional[0]);
    const ConversionSummary summary = convertModel(positional[0], options, makeFolder, progress);
    progress.finish();
    printNotes("view", summary.notes);
    if (const int status = interruptions->takeArrived())
        return status;

    try {
        return platform::runProgram(utf8Text(copy), {});
    } catch (const std::system_error& failure) {
        throw ToolError("cannot start the copy of the viewer: " + std::string(failure.what()) +
                        whyNotStarted(failure.code(), parent));
    } catch (const std::exception& failure) {
        throw ToolError(failure.what());
    }
}
