// `sngtool convert INPUT DIR`: the conversion in its confined child, the
// three files written as it hands them back, and a summary.
#include "tools/sngtool/convert/convertCommand.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/process.h"
#include "tools/sngtool/convert/convertOptions.h"
#include "tools/sngtool/convert/convertParent.h"
#include "tools/sngtool/shared/printLine.h"
#include "tools/sngtool/shared/printableText.h"
#include "tools/sngtool/shared/toolError.h"
#include "tools/sngtool/shared/utf8Path.h"

namespace {

namespace fs = std::filesystem;

// Inputs smaller than this convert too fast to need a progress bar.
constexpr uintmax_t kProgressMinBytes = 8u << 20;

// Runs the `convert` command from its argument list to the printed summary, with the progress bar,
// the notes and the folder check it needs. The options are parsed first, then the two remaining
// arguments and the folder are checked, and only then does the conversion start. convertModel gets
// the folder through a callback, which also starts holding back interruptions. The summary it
// returns feeds both the notes on stderr and the lines on stdout.
bool wantsProgress(const std::string& input)
{
    std::error_code error;
    const uintmax_t bytes = fs::file_size(utf8Path(input), error);
    // A size that cannot be read sets `error` instead of throwing, and then there is just no bar.
    return !error && bytes >= kProgressMinBytes && platform::stderrIsTerminal();
}

}  // namespace

ProgressBar conversionProgress(const std::string& input)
{
    return ProgressBar("converting " + utf8Text(utf8Path(input).filename()), wantsProgress(input));
}

void printNotes(const char* commandName, const std::vector<std::string>& notes)
{
    for (const std::string& note : notes)
        printLine(stderr, "sngtool " + std::string(commandName) + ": " + note);
}

void checkOutputFolder(const std::string& folder)
{
    std::error_code error;
    const fs::file_status status = fs::status(utf8Path(folder), error);
    // The status follows symbolic links, so a link to a folder passes both checks.
    if (!fs::exists(status))
        throw ToolError("cannot write into " + folder + ": no such folder");
    if (!fs::is_directory(status))
        throw ToolError("cannot write into " + folder + ": not a folder");
}

int convertCommand(const Arguments& arguments)
{
    Arguments positional = arguments;
    // Parsing works on a copy, because the arguments come in const; what it leaves there must be
    // exactly the model and the folder.
    const ConvertOptions options = parseConvertOptions(positional);
    if (positional.size() != 2)
        throw ToolError("expected a model file and a folder", 2);
    const std::string& input = positional[0];
    const std::string& folder = positional[1];
    // Checked before the conversion, so a mistyped folder fails at once and not after a long
    // import.
    checkOutputFolder(folder);

    ProgressBar progress = conversionProgress(input);
    // From the first file written to the renames, a request to end waits:
    // the temporary files are removed first.
    std::optional<platform::HeldInterruptions> interruptions;
    const ConversionSummary summary = convertModel(input, options,
                                                   [&] {
                                                       // The hold begins here and not at the declaration,
                                                       // so nothing is held back before the callback runs.
                                                       // The optional lives outside the callback, so the
                                                       // hold lasts until convertCommand returns.
                                                       interruptions.emplace();
                                                       return folder;
                                                   },
                                                   progress);
    progress.finish();
    printNotes("convert", summary.notes);
    // Three vertices make a triangle, so 36 vertices are reported as 12 triangles.
    printLine(stdout,
              folder + ": " + std::to_string(summary.vertices / 3) + " triangles (" + std::to_string(summary.vertices) +
                  " vertices) from " + input + "; " + std::to_string(summary.turned) +
                  " turned to show their outside, " + std::to_string(summary.doubled) +
                  " shown from both sides (written twice)",
              {folder, input});
    if (!summary.sideFiles.empty()) {
        // The names are the model's.
        std::string files;
        for (const std::string& file : summary.sideFiles)
            files += (files.empty() ? "" : ", ") + printableText(file);
        printLine(stdout, folder + ": read beside the model: " + files, {folder});
    }
    return 0;
}
