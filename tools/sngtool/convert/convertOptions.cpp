// Parsing of the conversion options.
#include "tools/sngtool/convert/convertOptions.h"

#include <charconv>

#include "tools/sngtool/shared/printableText.h"
#include "tools/sngtool/shared/toolError.h"

namespace {

// The value of an option given as `--name VALUE` or `--name=VALUE` at
// `arguments[i]`; moves `i` past it.
std::string optionValue(const Arguments& arguments, size_t& i, const std::string& name, const char* expected)
{
    const std::string& argument = arguments[i];
    if (argument != name)
        return argument.substr(name.size() + 1);
    if (i + 1 == arguments.size())
        throw ToolError(name + " needs a value: " + expected, 2);
    return arguments[++i];
}

bool isOption(const std::string& argument, const std::string& name)
{
    return argument == name || argument.rfind(name + "=", 0) == 0;
}

double creaseAngle(const std::string& value)
{
    double degrees = -1;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), degrees);
    if (value.empty() || error != std::errc() || end != value.data() + value.size() || !(degrees >= 0 && degrees <= 180))
        throw ToolError("--crease takes an angle in degrees from 0 to 180, not '" + printableText(value) + "'", 2);
    return degrees;
}

}  // namespace

ConvertOptions parseConvertOptions(Arguments& arguments)
{
    ConvertOptions options;
    bool upGiven = false, creaseGiven = false;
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
        } else if (isOption(argument, "--up")) {
            const std::string value = optionValue(arguments, i, "--up", "y or z");
            if (value == "y" || value == "Y")
                options.up = UpAxis::y;
            else if (value == "z" || value == "Z")
                options.up = UpAxis::z;
            else
                throw ToolError("--up takes y or z, not '" + printableText(value) + "'", 2);
            upGiven = true;
        } else if (isOption(argument, "--crease")) {
            options.creaseDegrees = creaseAngle(optionValue(arguments, i, "--crease", "an angle in degrees"));
            creaseGiven = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            throw ToolError("unknown option '" + argument + "'", 2);
        } else {
            positional.push_back(argument);
        }
    }
    if (upGiven && !options.fit)
        throw ToolError("--up only matters when fitting; it has no effect with --no-fit", 2);
    if (creaseGiven && options.flatNormals)
        throw ToolError("--crease only matters for smooth normals; it has no effect with --flat", 2);
    arguments = positional;
    return options;
}
