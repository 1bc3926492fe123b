// A model's name and bytes, for our readers in the confined child.
#include "tools/sngtool/convert/modelBytes.h"

#include <cstring>

#include "platform/process.h"
#include "tools/sngtool/convert/sizeForFilling.h"

bool hasExtension(const std::string& path, const char* extension)
{
    const size_t length = std::strlen(extension);
    if (path.size() < length)
        return false;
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
    if (file.length() > std::string().max_size())
        return false;
    sizeForFilling(bytes, size_t(file.length()));
    file.seek(0);
    return file.read(bytes.data(), bytes.size()) == bytes.size();
}
