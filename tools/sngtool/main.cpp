// sngtool: makes, converts and inspects the viewer's mesh files. Usage on
// --help (stdout, status 0) and on bad arguments (stderr, status 2); errors
// as one line on stderr with status 1.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/process.h"
#include "tools/sngtool/commands.h"
#include "tools/sngtool/convert/importScene.h"
#include "tools/sngtool/shared/toolError.h"

namespace {

void printUsage(std::FILE* out)
{
    std::fprintf(out, "usage: sngtool COMMAND [ARGUMENTS]\n\n"
                      "Makes, converts and inspects the mesh files of the sngview viewer\n"
                      "(Vertices.sng, Normals.sng, Colors.sng).\n\ncommands:\n");
    for (const Command& command : commands())
        std::fprintf(out, "  sngtool %s\n      %s\n", command.synopsis, command.summary);
    std::fprintf(out, "\n  sngtool --help     this text\n");
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments = platform::toolArguments(argc, argv);
    // The work sngtool does in confined children, each started as sngtool
    // again on Windows.
    const int childStatus = platform::runConfinedChild(arguments, {kImportJob});
    if (childStatus == 2) {
        std::fprintf(stderr, "sngtool: %s is for the child processes sngtool starts itself\n", arguments[1].c_str());
        std::fprintf(stderr, "usage: sngtool COMMAND [ARGUMENTS]\n");
    }
    if (childStatus >= 0)
        return childStatus;
    if (arguments.size() < 2) {
        printUsage(stderr);
        return 2;
    }
    const std::string& name = arguments[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(stdout);
        return 0;
    }
    for (const Command& command : commands()) {
        if (name != command.name)
            continue;
        try {
            return command.run(Arguments(arguments.begin() + 2, arguments.end()));
        } catch (const ToolError& error) {
            std::fprintf(stderr, "sngtool %s: %s\n", command.name, error.what());
            if (error.status == 2)
                std::fprintf(stderr, "usage: sngtool %s\n", command.synopsis);
            return error.status;
        }
    }
    std::fprintf(stderr, "sngtool: unknown command '%s'\n\n", name.c_str());
    printUsage(stderr);
    return 2;
}
