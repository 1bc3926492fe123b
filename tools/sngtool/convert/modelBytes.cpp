// A model's name and bytes, for our readers in the confined child.
#include "tools/sngtool/convert/modelBytes.h"

#include <cstring>
#include <fstream>

#include "platform/process.h"
#include "tools/sngtool/convert/sizeForFilling.h"
#include "tools/sngtool/shared/utf8Path.h"

namespace {

// Serves reads by offset from a stream it owns, its length fixed at opening.
class ModelHere final : public platform::HandedFile {
public:
    ModelHere(std::ifstream in, uint64_t length) : HandedFile(length), in_(std::move(in)) {}

private:
    size_t readAt(uint64_t offset, void* destination, size_t bytes) override
    {
        // A read that ran past the end leaves failbit set, which would make the next seekg fail.
        in_.clear();
        if (!in_.seekg(std::streamoff(offset)))
            return 0;
        in_.read(static_cast<char*>(destination), std::streamsize(bytes));
        return size_t(in_.gcount());
    }

    std::ifstream in_;
};

}  // namespace

bool hasExtension(const std::string& path, const char* extension)
{
    const size_t length = std::strlen(extension);
    if (path.size() < length)
        return false;
    // Only the path's letters are lowered, so `extension` must come in lower case: "A.OBJ" matches
    // ".obj" but not ".OBJ".
    for (size_t i = 0; i < length; ++i) {
        char c = path[path.size() - length + i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != extension[i])
            return false;
    }
    return true;
}

bool readWholeFile(platform::HandedFile& file, std::string& bytes)
{
    // Checked before the casts below, which could cut the length where size_t has 32 bits.
    if (file.length() > std::string().max_size())
        return false;
    sizeForFilling(bytes, size_t(file.length()));
    file.seek(0);
    // After a short read `bytes` keeps its full size, so only the result tells.
    return file.read(bytes.data(), bytes.size()) == bytes.size();
}

std::unique_ptr<platform::HandedFile> openModelHere(const std::string& path)
{
    // Opened at its end, so tellg gives the length; a failure of either becomes -1, then null.
    std::ifstream in(utf8Path(path), std::ios::binary | std::ios::ate);
    const std::streamoff length = in ? std::streamoff(in.tellg()) : -1;
    if (length < 0)
        return nullptr;
    return std::make_unique<ModelHere>(std::move(in), uint64_t(length));
}
