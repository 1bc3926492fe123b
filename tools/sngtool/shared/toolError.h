// The one error type of sngtool: a message that names the file or value and
// the reason, and the exit status that goes with it.
#pragma once

#include <stdexcept>
#include <string>

struct ToolError : std::runtime_error {
    explicit ToolError(const std::string& message, int exitStatus = 1)
        : std::runtime_error(message), status(exitStatus) {}
    int status;
};
