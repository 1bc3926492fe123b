// POSIX file reading behind platform::ReadOnlyFile.
#include "platform/readOnlyFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

namespace platform {

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& reason)
{
    throw StartupError("cannot read " + path + ": " + reason);
}

}  // namespace

ReadOnlyFile::ReadOnlyFile(const std::string& path) : path_(path)
{
    // O_NONBLOCK keeps a FIFO or device from hanging the open; regular files ignore it.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        fail(path, std::strerror(errno));
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        const int error = errno;
        ::close(descriptor);
        fail(path, std::strerror(error));
    }
    if (S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        fail(path, "is a directory");
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(descriptor);
        fail(path, "not a regular file");
    }
    handle_ = descriptor;
    length_ = static_cast<uint64_t>(status.st_size);
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

size_t ReadOnlyFile::read(void* destination, size_t bytes)
{
    // read(2) moves at most about 2 GiB a call, so one block read is a loop here.
    auto* out = static_cast<char*>(destination);
    size_t done = 0;
    while (done < bytes) {
        const ssize_t got = ::read(static_cast<int>(handle_), out + done, bytes - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail(path_, std::strerror(errno));
        }
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

}  // namespace platform
