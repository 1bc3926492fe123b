// Streams over the files a confined child's parent opened for it.
#include "tools/sngtool/convert/handedFiles.h"

#include <cstring>
#include <memory>

#include <assimp/IOStream.hpp>

namespace {

class HandedStream : public Assimp::IOStream {
public:
    explicit HandedStream(std::unique_ptr<platform::HandedFile> file) : file_(std::move(file)) {}

    size_t Read(void* buffer, size_t size, size_t count) override
    {
        if (size == 0 || count > SIZE_MAX / size)
            return 0;
        return file_->read(buffer, size * count) / size;
    }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    aiReturn Seek(size_t offset, aiOrigin origin) override
    {
        // A move back arrives as a wrapped-around size_t; unsigned sums undo it.
        uint64_t target = offset;
        if (origin == aiOrigin_CUR)
            target += file_->position();
        else if (origin == aiOrigin_END)
            target += file_->length();
        return file_->seek(target) ? aiReturn_SUCCESS : aiReturn_FAILURE;
    }
    size_t Tell() const override { return size_t(file_->position()); }
    size_t FileSize() const override { return size_t(file_->length()); }
    void Flush() override {}

private:
    std::unique_ptr<platform::HandedFile> file_;
};

}  // namespace

bool HandedFiles::Exists(const char* path) const
{
    return parent_.open(path) != nullptr;
}

Assimp::IOStream* HandedFiles::Open(const char* path, const char* mode)
{
    if (std::strpbrk(mode, "wa+") != nullptr)
        return nullptr;
    std::unique_ptr<platform::HandedFile> file = parent_.open(path);
    return file ? new HandedStream(std::move(file)) : nullptr;
}

void HandedFiles::Close(Assimp::IOStream* stream)
{
    delete stream;
}
