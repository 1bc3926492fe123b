// A conversion in a confined child: its limits, the files it may read, the
// hand-back streamed into the files, and how it ended as one line for the
// user.
#include "tools/sngtool/convert/convertParent.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>

#include "platform/platform.h"
#include "platform/process.h"
#include "platform/readOnlyFile.h"
#include "tools/sngtool/convert/convertChild.h"
#include "tools/sngtool/convert/importScene.h"
#include "tools/sngtool/convert/meshTransfer.h"
#include "tools/sngtool/convert/sideFiles.h"
#include "tools/sngtool/shared/printableText.h"
#include "tools/sngtool/shared/toolError.h"
#include "tools/sngtool/shared/utf8Path.h"
#include "tools/sngtool/shared/writeMesh.h"

namespace {

// CPU time the child may take, all its threads together: a base for the
// smallest file plus so much a megabyte of the files it reads, enough for
// the slowest honest file (docs/importLimits.md tells how it was measured).
constexpr double kBaseCpuSeconds = 2;
constexpr double kCpuSecondsPerMegabyte = 600;

// Address space: a base, so much a byte of the files, and what each thread
// reserves for its stack; at most a share of the machine's memory
// (docs/importLimits.md).
constexpr unsigned long long kBaseAddressSpace = 2ull << 30;
constexpr unsigned long long kAddressSpacePerByte = 64;
constexpr unsigned long long kAddressSpacePerThread = 16ull << 20;

// The least the child holds for each corner of its mesh: the corner's vertex
// number and its normal. It hands back each corner once or, shown from both
// sides, twice, made a piece at a time.
constexpr uint64_t kCornerBytes = sizeof(uint32_t) + sizeof(Vector3);

// The importer opens the model blocking and reads it to its end: a FIFO would
// hang it and a device feed it for ever. The viewer's reader opens without
// blocking and refuses anything but a regular file, so the model goes
// through it first.
void checkModelFile(const std::string& input)
{
    try {
        const platform::ReadOnlyFile file(input);
    } catch (const platform::StartupError& error) {
        throw ToolError(error.what());
    }
}

std::string megabytes(unsigned long long bytes)
{
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
}

// The cap the child runs under: ours, or one inherited from the user when
// that is lower; 0 for none.
unsigned long long effectiveCap(unsigned long long ours)
{
    const unsigned long long inherited = platform::addressSpaceLimit();
    if (inherited != 0 && (ours == 0 || inherited < ours))
        return inherited;
    return ours;
}

std::string memoryMessage(const std::string& path, unsigned long long budget)
{
    // Which limit stopped it: one inherited from the user, or ours, set from
    // the file's size.
    const unsigned long long inherited = platform::addressSpaceLimit();
    if (inherited != 0 && inherited <= budget)
        return "cannot convert " + path + ": out of memory: the importer needs more than the " + megabytes(inherited) +
               " this process may use";
    return "cannot convert " + path + ": the importer needs more memory than the " + megabytes(budget) +
           " allowed for a file of its size (its counts are likely broken)";
}

std::string secondsText(double seconds)
{
    return std::to_string(static_cast<long long>(seconds + 0.5)) + " s";
}

// One line for the user on a child that ended before handing all back.
std::string endingMessage(const std::string& path, const platform::ChildOutcome& outcome,
                          unsigned long long budget)
{
    switch (outcome.ending) {
    case platform::ChildEnding::crashed:
        return "cannot convert " + path + ": the importer crashed on this file (" + outcome.cause + ")";
    case platform::ChildEnding::forbiddenCall:
        return "cannot convert " + path + ": the importer crashed on this file (" + outcome.cause +
               ": a system call its sandbox forbids)";
    case platform::ChildEnding::outOfTime:
        return "cannot convert " + path + ": the importer made no progress in " + secondsText(outcome.seconds);
    case platform::ChildEnding::outOfMemory:
        return memoryMessage(path, budget);
    case platform::ChildEnding::gaveUp:
    case platform::ChildEnding::handedBack:
        break;
    }
    return "cannot convert " + path + ": the importer ended without handing back a result (" + outcome.cause + ")";
}

}  // namespace

unsigned long long conversionMemoryBudget(uint64_t bytes, unsigned threads)
{
    const unsigned long long budget =
        kBaseAddressSpace + kAddressSpacePerByte * bytes + kAddressSpacePerThread * threads;
    const unsigned long long physical = platform::physicalMemory();
    return physical > 0 ? std::min(budget, std::max(physical * 3 / 4, kBaseAddressSpace)) : budget;
}

ConversionSummary convertModel(const std::string& input, const ConvertOptions& options,
                               const std::function<std::string()>& outputFolder, ProgressBar& progress)
{
    checkModelFile(input);
    checkReadable(input);
    ConvertOptions childOptions = options;
    if (childOptions.threads == 0)
        childOptions.threads = platform::usableProcessors();

    SideFiles sideFiles(input);
    std::error_code sizeError;
    const uint64_t modelBytes = std::filesystem::file_size(utf8Path(input), sizeError);
    platform::ChildLimits limits;
    limits.cpuSeconds = kBaseCpuSeconds;
    limits.cpuSecondsPerByte = kCpuSecondsPerMegabyte / 1e6;
    limits.addressSpace = conversionMemoryBudget(modelBytes + sideFiles.bytesBeside(), childOptions.threads);
    limits.folder = utf8Text(utf8Path(input).parent_path());
    limits.namedFile = input;
    limits.mayOpen = [&sideFiles](const std::string& path) { return sideFiles.mayOpen(path); };
    // The child cannot have held more corners than its cap holds, nor the
    // viewer load more than it counts.
    const unsigned long long cap = effectiveCap(limits.addressSpace);
    const uint64_t mostVertices =
        std::min<uint64_t>(std::numeric_limits<int32_t>::max(), cap == 0 ? UINT64_MAX : 2 * (cap / kCornerBytes));

    HandBack handBack;
    std::optional<MeshWriter> writer;
    const auto receive = [&](platform::ChildLink& child) {
        handBack = receiveHandBack(child, input, mostVertices);
        if (handBack.result != HandBackResult::converted)
            return;
        writer.emplace(outputFolder(), handBack.vertices);
        receiveArrays(child, input, handBack.vertices, *writer,
                      [&progress](double fraction) { progress.update(0.9 + 0.1 * fraction); });
    };
    // A failure goes out with the side files refused, which may be its cause.
    const auto failure = [&sideFiles](const std::string& message) {
        ToolError error(message);
        error.notes = sideFiles.notes();
        return error;
    };
    platform::ChildOutcome outcome;
    try {
        outcome = platform::runConfined(kConvertJob, convertJobArguments(input, childOptions), limits, receive,
                                        [&progress](double fraction) { progress.update(fraction); });
    } catch (const ToolError& error) {
        throw failure(error.what());
    } catch (const std::runtime_error& error) {
        throw failure("cannot convert " + input + ": " + error.what());
    }
    if (outcome.ending != platform::ChildEnding::handedBack)
        throw failure(endingMessage(input, outcome, limits.addressSpace));
    // The child's own message, which names the file; any text from it is
    // shown escaped, as a child that was taken over may send anything.
    if (handBack.result == HandBackResult::failed)
        throw failure(handBack.lines.empty() ? "cannot convert " + input + ": the importer failed"
                                             : printableText(handBack.lines[0], kLongestLine));
    if (handBack.result == HandBackResult::outOfMemory)
        throw failure(memoryMessage(input, limits.addressSpace));
    try {
        writer->commit();
    } catch (const ToolError& error) {
        throw failure(error.what());
    }

    ConversionSummary summary;
    summary.vertices = handBack.vertices;
    summary.turned = handBack.turned;
    summary.doubled = handBack.doubled;
    summary.notes = sideFiles.notes();
    for (const std::string& line : handBack.lines)
        summary.notes.push_back(printableText(line, kLongestLine));
    summary.sideFiles = sideFiles.read();
    return summary;
}
