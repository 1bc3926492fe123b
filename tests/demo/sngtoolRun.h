// Runs the built sngtool with arguments and collects its exit status and output.
#pragma once

#include <string>
#include <vector>

struct ToolRun {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string out;
    std::string errors;
};

ToolRun runSngtool(const std::vector<std::string>& arguments);
