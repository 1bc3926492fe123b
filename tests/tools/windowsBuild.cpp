// Finding and running the Windows build's programs under Wine.
#include "tests/tools/windowsBuild.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

// An unset WINE and an empty one both give "", which windowsProgramMissing reports as no session;
// a null pointer must not reach std::string.
std::string wineLoader()
{
    const char* wine = std::getenv("WINE");
    return wine == nullptr ? "" : wine;
}

}  // namespace

std::string windowsProgramMissing(const std::string& program)
{
    if (wineLoader().empty())
        return "no Wine session (run inside scripts/wineSession)";
    if (!std::filesystem::exists(program))
        return "no " + program + " (scripts/windows builds it)";
    return "";
}

bool windowsTestsRequired()
{
    const char* required = std::getenv("SNGVIEW_WINDOWS_TESTS");
    // Only the exact word counts: with "1" or an empty value a missing program still skips.
    return required != nullptr && std::string(required) == "required";
}

ToolRun runWindowsProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    // The process started is the loader, so the program becomes its first argument, ahead of the
    // caller's.
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    ToolRun run = runProgram(wineLoader(), all);
    // Drops every '\r' in both texts, not just those before '\n'.
    for (std::string* text : {&run.out, &run.err})
        text->erase(std::remove(text->begin(), text->end(), '\r'), text->end());
    return run;
}
