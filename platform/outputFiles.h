// File writing for the tools: a file written piece by piece, and the rename
// that puts one in place of another in one step. Paths are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A file being written: created or emptied when opened, written in order.
class OutputFile {
public:
    // Throws std::runtime_error "cannot write PATH: REASON".
    explicit OutputFile(const std::string& path);
    // Closes the file if close() did not; reports nothing.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Sets aside room for `bytes`, so that a full disk or a limit on file
    // sizes shows now, before anything is written. Where the system sets
    // aside no room this way, nothing. Throws as write does.
    void reserve(uint64_t bytes);
    // Appends `bytes` from `data`. Throws std::runtime_error "cannot write
    // PATH: REASON".
    void write(const void* data, size_t bytes);
    // Closes the file; throws as write does when what was written could not
    // be kept.
    void close();

private:
    std::string path_;
    intptr_t handle_;  // the system's descriptor or handle
};

// Renames `from` to `to`, replacing a file there in one step. Throws
// std::runtime_error "cannot rename FROM into place: REASON".
void replaceFile(const std::string& from, const std::string& to);

// Removes the file `path` if it is there; reports nothing.
void removeFile(const std::string& path);

}  // namespace platform
