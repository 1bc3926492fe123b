// Printing one bounded, escaped line.
#include "tools/sngtool/shared/printLine.h"

#include <algorithm>

#include "tools/sngtool/shared/printableText.h"

namespace {

// A path is never cut shorter than this: it still says which file it is.
constexpr size_t kShortestCutPath = 40;

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::string shownLine(std::string_view line, const std::vector<std::string>& paths)
{
    const size_t most = kMostLineBytes - 1;
    std::string shown = printableText(line, line.size());
    std::vector<std::string> longestFirst = paths;
    std::sort(longestFirst.begin(), longestFirst.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const std::string& path : longestFirst) {
        const std::string whole = printableText(path, path.size());
        if (shown.size() <= most || whole.size() <= kShortestCutPath)
            break;
        const size_t times = occurrences(shown, whole);
        if (times == 0)
            continue;
        const size_t excess = shown.size() - most;
        const size_t cut = std::max(kShortestCutPath, whole.size() - std::min(whole.size(), (excess + times - 1) / times));
        replaceAll(shown, whole, printableMiddle(path, cut));
    }
    return printableMiddle(shown, most) + "\n";
}

void printLine(std::FILE* out, std::string_view line, const std::vector<std::string>& paths)
{
    const std::string shown = shownLine(line, paths);
    std::fwrite(shown.data(), 1, shown.size(), out);
}
