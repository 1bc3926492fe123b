// The folder of the running executable, from /proc/self/exe: the mesh files
// lie beside the program, whatever the working directory.
#include <climits>
#include <string>
#include <unistd.h>

#include "platform/platform.h"

namespace platform {

std::string programFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        throw StartupError("cannot find the program's folder: /proc/self/exe is unreadable");
    const std::string executable(path, static_cast<size_t>(length));
    const size_t slash = executable.rfind('/');
    return slash == 0 ? "/" : executable.substr(0, slash);
}

}  // namespace platform
