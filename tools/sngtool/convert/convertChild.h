// The conversion's confined child: it reads the model through its parent
// (our PLY, OBJ and STL readers, else assimp), runs every step on the threads it is
// given, and hands back the three arrays (meshTransfer.h). Everything that
// computes on a model's numbers runs here.
#pragma once

#include <string>
#include <vector>

#include "platform/process.h"
#include "tools/sngtool/convert/convertOptions.h"

// The job, for the table of jobs a child started as this program again can
// run.
extern const platform::ChildJob kConvertJob;

// The job's arguments: the model's path, then the options (the thread count
// among them) as parseConvertOptions reads them.
std::vector<std::string> convertJobArguments(const std::string& input, const ConvertOptions& options);
