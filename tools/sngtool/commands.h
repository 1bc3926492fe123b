// The sngtool commands. Each takes the arguments after its name and returns
// the exit status; errors are thrown as ToolError.
#pragma once

#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

struct Command {
    const char* name;
    const char* synopsis;  // one usage line, after "sngtool "
    const char* summary;   // what it does, one line
    int (*run)(const Arguments& arguments);
};

// Every command, in the order the usage text lists them.
const std::vector<Command>& commands();
