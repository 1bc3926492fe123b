// A fuzz input as a file handed to the conversion's child.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/process.h"

// Serves reads straight from the caller's buffer, which it neither copies nor owns, so the buffer
// must outlive it.
class MemoryFile final : public platform::HandedFile {
public:
    MemoryFile(const uint8_t* data, size_t size) : HandedFile(size), data_(data) {}

private:
    bool readsSideBySide() const override { return true; }
    size_t readAt(uint64_t offset, void* destination, size_t bytes) override
    {
        // Checked first because the unsigned subtraction below would wrap for an offset past the
        // end.
        if (offset >= length())
            return 0;
        const size_t count = size_t(std::min<uint64_t>(bytes, length() - offset));
        std::memcpy(destination, data_ + offset, count);
        return count;
    }

    const uint8_t* data_;
};
