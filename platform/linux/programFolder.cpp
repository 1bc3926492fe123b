// The running executable and its folder, from /proc/self/exe: the mesh files
// lie beside the program, whatever the working directory.
#include <climits>
#include <string>
#include <unistd.h>

#include "platform/platform.h"

namespace platform {

std::string executablePath()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        throw StartupError("cannot find the program's folder: /proc/self/exe is unreadable");
    return std::string(path, static_cast<size_t>(length));
}

std::string programFolder()
{
    const std::string executable = executablePath();
    const size_t slash = executable.rfind('/');
    return slash == 0 ? "/" : executable.substr(0, slash);
}

std::string pathInFolder(const std::string& folder, const std::string& name)
{
    return folder + "/" + name;
}

}  // namespace platform
