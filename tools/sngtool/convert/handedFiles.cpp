// Streams over the files a confined child's parent opened for it.
#include "tools/sngtool/convert/handedFiles.h"

#include <cstring>
#include <memory>
#include <string>

#include <assimp/IOStream.hpp>

#include "tools/sngtool/shared/toolError.h"

namespace {

class HandedStream : public Assimp::IOStream {
public:
    HandedStream(std::unique_ptr<platform::HandedFile> file, std::string path)
        : file_(std::move(file)), path_(std::move(path))
    {
    }

    // A failed read ends the import with the system's reason: to assimp it
    // would be a file cut short, "broken".
    size_t Read(void* buffer, size_t size, size_t count) override
    {
        if (size == 0 || count > SIZE_MAX / size)
            return 0;
        const size_t got = file_->read(buffer, size * count);
        if (got < size * count && !file_->readError().empty())
            throw ToolError("cannot read " + path_ + ": " + file_->readError());
        return got / size;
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
    std::string path_;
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
    return file ? new HandedStream(std::move(file), path) : nullptr;
}

void HandedFiles::Close(Assimp::IOStream* stream)
{
    delete stream;
}
