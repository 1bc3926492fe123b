// File writing for the tools on Linux: open(2), fallocate(2), write(2),
// rename(2), unlink(2).
#include "platform/outputFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace platform {

namespace {

[[noreturn]] void cannotWrite(const std::string& path, int error)
{
    throw std::runtime_error("cannot write " + path + ": " + std::strerror(error));
}

}  // namespace

OutputFile::OutputFile(const std::string& path)
    : path_(path), handle_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666))
{
    if (handle_ < 0)
        cannotWrite(path_, errno);
}

OutputFile::~OutputFile()
{
    if (handle_ >= 0)
        ::close(int(handle_));
}

void OutputFile::reserve(uint64_t bytes)
{
    if (bytes == 0)
        return;
    int result;
    do
        result = ::fallocate(int(handle_), 0, 0, off_t(bytes));
    while (result != 0 && errno == EINTR);
    // A file system without it (some network and user-space ones) is written as it comes.
    if (result != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        cannotWrite(path_, errno);
}

void OutputFile::write(const void* data, size_t bytes)
{
    const char* next = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t written = ::write(int(handle_), next, bytes);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            cannotWrite(path_, written < 0 ? errno : ENOSPC);
        next += written;
        bytes -= size_t(written);
    }
}

void OutputFile::close()
{
    const int descriptor = int(handle_);
    handle_ = -1;
    // A network file system may report a failed write only here.
    if (::close(descriptor) != 0 && errno != EINTR)
        cannotWrite(path_, errno);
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
