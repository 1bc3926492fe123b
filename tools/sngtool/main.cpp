// sngtool: makes, converts and inspects the viewer's mesh files. Usage on
// --help (stdout, status 0) and on bad arguments (stderr, status 2); errors
// as one line on stderr with status 1. A model file named first is viewed,
// as when one is opened with sngtool from the desktop. The lines that quote
// paths or what a model file holds are made with shownLine.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/process.h"
#include "tools/sngtool/commands.h"
#include "tools/sngtool/convert/convertChild.h"
#include "tools/sngtool/shared/printLine.h"
#include "tools/sngtool/shared/toolError.h"
#include "tools/sngtool/shared/utf8Path.h"

namespace {

std::string usage()
{
    std::string text = "usage: sngtool COMMAND [ARGUMENTS]\n\n"
                       "Makes, converts and inspects the mesh files of the sngview viewer\n"
                       "(Vertices.sng, Normals.sng, Colors.sng).\n\ncommands:\n";
    for (const Command& command : commands())
        text += std::string("  sngtool ") + command.synopsis + "\n      " + command.summary + "\n";
    return text + "  sngtool MODEL [convert's options]\n"
                  "      the same as sngtool view MODEL, as the desktop runs it to open a model\n"
                  "      file with sngtool\n"
                  "\n  sngtool --help     this text\n";
}

// Usage and errors go to stderr; started from the desktop, whose console
// would close before they are read, into a message box.
void tellUser(const std::string& text, bool isError)
{
    if (!platform::showInBoxIfConsoleCloses("sngtool", text, isError))
        std::fputs(text.c_str(), stderr);
}

const Command* findCommand(const std::string& name)
{
    for (const Command& command : commands())
        if (name == command.name)
            return &command;
    return nullptr;
}

bool isFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(utf8Path(path), error);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments = platform::toolArguments(argc, argv);
    // The work sngtool does in confined children, each started as sngtool
    // again on Windows.
    const int childStatus = platform::runConfinedChild(arguments, {kConvertJob});
    if (childStatus == 2) {
        printLine(stderr, "sngtool: " + arguments[1] + " is for the child processes sngtool starts itself");
        std::fprintf(stderr, "usage: sngtool COMMAND [ARGUMENTS]\n");
    }
    if (childStatus >= 0)
        return childStatus;
    if (arguments.size() < 2) {
        tellUser(usage(), false);
        return 2;
    }
    const std::string& name = arguments[1];
    if (name == "--help" || name == "-h" || name == "help") {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    const Command* command = findCommand(name);
    Arguments rest(arguments.begin() + 2, arguments.end());
    if (command == nullptr && isFile(name)) {
        command = findCommand("view");
        rest.assign(arguments.begin() + 1, arguments.end());
    }
    if (command == nullptr) {
        tellUser(shownLine("sngtool: unknown command '" + name + "'") + "\n" + usage(), true);
        return 2;
    }
    try {
        return command->run(rest);
    } catch (const ToolError& error) {
        std::string message;
        for (const std::string& note : error.notes)
            message += shownLine(std::string("sngtool ") + command->name + ": " + note, rest);
        message += shownLine(std::string("sngtool ") + command->name + ": " + error.what(), rest);
        if (error.status == 2)
            message += std::string("usage: sngtool ") + command->synopsis + "\n";
        tellUser(message, true);
        return error.status;
    }
}
