// The one error type of sngtool: a message that names the file or value and
// the reason, the exit status that goes with it, and any notes on what led
// to it.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

struct ToolError : std::runtime_error {
    explicit ToolError(const std::string& message, int exitStatus = 1)
        : std::runtime_error(message), status(exitStatus) {}
    int status;
    std::vector<std::string> notes;  // printed before the message, one line each
};
