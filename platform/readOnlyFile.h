// Binary file reading for the loaders: one regular file, opened read-only,
// closed when the object goes. Never creates or writes anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class ReadOnlyFile {
public:
    // Throws StartupError naming the path and the reason when the path is
    // missing, unreadable, a directory or not a regular file.
    explicit ReadOnlyFile(const std::string& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    uint64_t length() const { return length_; }

    // Reads up to `bytes` from the current position into `destination` and
    // returns how many arrived; a read that meets the end of the file stops
    // there. Throws StartupError on an I/O error.
    size_t read(void* destination, size_t bytes);

private:
    std::string path_;
    // A POSIX file descriptor or a Win32 file handle; -1 for none in both.
    intptr_t handle_ = -1;
    uint64_t length_ = 0;
};

}  // namespace platform
