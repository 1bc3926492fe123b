// `sngtool convert`, and what it shares with `view`: the progress bar, the
// notes, the check of the output folder.
#pragma once

#include <string>
#include <vector>

#include "tools/sngtool/commands.h"
#include "tools/sngtool/shared/progressBar.h"

// A progress bar for converting `input`, shown when it is large and stderr
// is a terminal.
ProgressBar conversionProgress(const std::string& input);

// Prints the notes on stderr, each line starting with the command's name.
void printNotes(const char* commandName, const std::vector<std::string>& notes);

// Throws ToolError unless `folder` is an existing folder.
void checkOutputFolder(const std::string& folder);

int convertCommand(const Arguments& arguments);
