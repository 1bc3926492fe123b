// A startup failure reaches the user as one line on stderr.
#include <cstdio>

#include "platform/platform.h"

namespace platform {

void reportError(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace platform
