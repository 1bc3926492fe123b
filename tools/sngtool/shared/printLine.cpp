// Printing one bounded, escaped line.
#include "tools/sngtool/shared/printLine.h"

#include <algorithm>

#include "tools/sngtool/shared/printableText.h"

namespace {

// A path is never cut shorter than this: it still says which file it is.
constexpr size_t kShortestCutPath = 40;

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::string shownLine(std::string_view line, const std::vector<std::string>& paths)
{
    const size_t most = kMostLineBytes - 1;
    const std::string whole = printableText(line, line.size());
    // Longest first, so that a path inside another (a folder in its file's
    // path) is cut where it stands alone.
    std::vector<std::string> longestFirst = paths;
    std::sort(longestFirst.begin(), longestFirst.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    // The line with every path longer than `longest` cut to that length.
    const auto cutTo = [&](size_t longest) {
        std::string shown = whole;
        for (const std::string& path : longestFirst) {
            const std::string escaped = printableText(path, path.size());
            if (escaped.size() > longest)
                replaceAll(shown, escaped, printableMiddle(path, longest));
        }
        return shown;
    };
    // The same bound for all of them, as long as the line allows.
    size_t longest = 0;
    for (const std::string& path : longestFirst)
        longest = std::max(longest, printableText(path, path.size()).size());
    std::string shown = whole;
    while (shown.size() > most && longest > kShortestCutPath)
        shown = cutTo(--longest);
    return printableMiddle(shown, most) + "\n";
}

void printLine(std::FILE* out, std::string_view line, const std::vector<std::string>& paths)
{
    const std::string shown = shownLine(line, paths);
    std::fwrite(shown.data(), 1, shown.size(), out);
}
