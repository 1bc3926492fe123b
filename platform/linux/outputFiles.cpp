// File writing for the tools on POSIX: stdio, rename(2), unlink(2).
#include "platform/outputFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace platform {

void writeWholeFile(const std::string& path, const void* data, size_t bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    const bool written = bytes == 0 || std::fwrite(data, 1, bytes, file) == bytes;
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        const std::string reason = std::strerror(written ? errno : writeErrno);
        ::unlink(path.c_str());
        throw std::runtime_error("cannot write " + path + ": " + reason);
    }
}

void replaceFile(const std::string& from, const std::string& to)
{
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw std::runtime_error("cannot rename " + from + " into place: " + std::strerror(errno));
}

void removeFile(const std::string& path)
{
    ::unlink(path.c_str());
}

}  // namespace platform
