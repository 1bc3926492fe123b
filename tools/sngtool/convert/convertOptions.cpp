// Parsing of the conversion options.
#include "tools/sngtool/convert/convertOptions.h"

#include <charconv>
#include <cstdlib>

#include "tools/sngtool/shared/printableText.h"
#include "tools/sngtool/shared/toolError.h"

namespace {

// The value of an option given as `--name VALUE` or `--name=VALUE` at
// `arguments[i]`; moves `i` past it.
std::string optionValue(const Arguments& arguments, size_t& i, const std::string& name, const char* expected)
{
    const std::string& argument = arguments[i];
    // The bare name was ruled out above, so the text is `--name=VALUE` and the value starts after
    // the `=`: `--up=z` is cut at 4 + 1 = 5 and gives `z`. `--up=` gives an empty value, which the
    // caller has to refuse.
    if (argument != name)
        return argument.substr(name.size() + 1);
    // The next argument is taken as the value whatever it looks like: `--up --flat` fails on the
    // value `--flat`.
    if (i + 1 == arguments.size())
        throw ToolError(name + " needs a value: " + expected, 2);
    // Leaves `i` on the value; the caller's loop then steps past it.
    return arguments[++i];
}

bool isOption(const std::string& argument, const std::string& name)
{
    // The `=` belongs to the match, so `--upper` is not taken for `--up`. Searching back from
    // position 0 compares the start of the text only.
    return argument == name || argument.rfind(name + "=", 0) == 0;
}

double creaseAngle(const std::string& value)
{
    double degrees = -1;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), degrees);
    // Comparing `end` refuses trailing text such as `60deg`. The range test is written as a
    // negation so that NaN, which from_chars can read, fails it too.
    if (value.empty() || error != std::errc() || end != value.data() + value.size() || !(degrees >= 0 && degrees <= 180))
        throw ToolError("--crease takes an angle in degrees from 0 to 180, not '" + printableText(value) + "'", 2);
    return degrees;
}

unsigned threadCount(const std::string& value)
{
    const bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
    // At most five digits reach strtoul, so the number cannot overflow; anything else becomes 0
    // and ends in the error below.
    const unsigned long count = digits && value.size() < 6 ? std::strtoul(value.c_str(), nullptr, 10) : 0;
    // A 0 is refused because in ConvertOptions it stands for the default, which the user gets by
    // leaving the option out.
    if (count == 0 || count > kMostThreads)
        throw ToolError("--threads takes a whole number from 1 to " + std::to_string(kMostThreads) + ", not '" +
                            printableText(value) + "'",
                        2);
    return unsigned(count);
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
        } else if (isOption(argument, "--threads")) {
            options.threads = threadCount(optionValue(arguments, i, "--threads", "a number of threads"));
        } else if (argument.size() > 1 && argument[0] == '-') {
            // A lone `-` is not an option and goes to the positional arguments.
            throw ToolError("unknown option '" + argument + "'", 2);
        } else {
            positional.push_back(argument);
        }
    }
    // Conflicts are checked after the loop, as the options may come in any order: `--up z
    // --no-fit` and `--no-fit --up z` both fail here.
    if (upGiven && !options.fit)
        throw ToolError("--up only matters when fitting; it has no effect with --no-fit", 2);
    if (creaseGiven && options.flatNormals)
        throw ToolError("--crease only matters for smooth normals; it has no effect with --flat", 2);
    // Replaced only once everything has parsed: the loop reads from `arguments`, and after a throw
    // the caller still has them all.
    arguments = positional;
    return options;
}

// Writes only combinations the parser accepts: `--up` is left out without fitting and `--crease`
// with flat normals, where they would be refused and have no effect.
Arguments convertOptionArguments(const ConvertOptions& options)
{
    Arguments arguments;
    const std::pair<bool, const char*> flags[] = {{options.keepWinding, "--keep-winding"},
                                                  {options.oneSided, "--one-sided"},
                                                  {options.flatNormals, "--flat"},
                                                  {!options.shade, "--no-shade"},
                                                  {!options.fit, "--no-fit"}};
    for (const auto& [set, flag] : flags)
        if (set)
            arguments.push_back(flag);
    if (options.fit)
        arguments.push_back(options.up == UpAxis::z ? "--up=z" : "--up=y");
    if (!options.flatNormals) {
        // The shortest text that reads back as the same double.
        char degrees[32];
        // to_chars ends the text with no null, so its length comes from the returned end. The
        // shortest form of a double takes at most 24 characters, which fits the 32.
        char* end = std::to_chars(degrees, degrees + sizeof(degrees), options.creaseDegrees).ptr;
        arguments.push_back("--crease=" + std::string(degrees, size_t(end - degrees)));
    }
    // `--threads=0` would be refused; left out, it reads back as 0.
    if (options.threads != 0)
        arguments.push_back("--threads=" + std::to_string(options.threads));
    return arguments;
}
