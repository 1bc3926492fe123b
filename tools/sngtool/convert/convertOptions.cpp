// Parsing of the conversion options.
#include "tools/sngtool/convert/convertOptions.h"

#include "tools/sngtool/shared/toolError.h"

ConvertOptions parseConvertOptions(Arguments& arguments)
{
    ConvertOptions options;
    bool upGiven = false;
    Arguments positional;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--keep-winding") {
            options.keepWinding = true;
        } else if (argument == "--one-sided") {
            options.oneSided = true;
        } else if (argument == "--flat") {
            options.flatNormals = true;
        } else if (argument == "--no-shade") {
            options.shade = false;
        } else if (argument == "--no-fit") {
            options.fit = false;
        } else if (argument == "--up" || argument.rfind("--up=", 0) == 0) {
            std::string value;
            if (argument == "--up") {
                if (i + 1 == arguments.size())
                    throw ToolError("--up needs a value: y or z", 2);
                value = arguments[++i];
            } else {
                value = argument.substr(5);
            }
            if (value == "y" || value == "Y")
                options.up = UpAxis::y;
            else if (value == "z" || value == "Z")
                options.up = UpAxis::z;
            else
                throw ToolError("--up takes y or z, not '" + value + "'", 2);
            upGiven = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            throw ToolError("unknown option '" + argument + "'", 2);
        } else {
            positional.push_back(argument);
        }
    }
    if (upGiven && !options.fit)
        throw ToolError("--up only matters when fitting; it has no effect with --no-fit", 2);
    arguments = positional;
    return options;
}
