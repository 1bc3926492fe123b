// The page's own folder as the program's folder, and the files in it: the
// page fetches the mesh files before the program starts (or takes those
// dropped on it) and hands each one over with what the fetch gave, the
// bytes or why there are none. ReadOnlyFile reads them from there.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <emscripten.h>

#include "platform/platform.h"
#include "platform/readOnlyFile.h"
#include "platform/web/pageLink.h"

namespace {

struct PageFile {
    std::vector<unsigned char> bytes;
    std::string failure;  // why the page has no bytes; empty when it has them
};

std::map<std::string, PageFile>& pageFiles()
{
    static std::map<std::string, PageFile> files;
    return files;
}

// An open file: which one and how far it has been read.
struct Cursor {
    const PageFile* file;
    size_t position = 0;
};

}  // namespace

// Called by the page before the program starts, once for each file:
// `failure` is null when the fetch gave `size` bytes at `bytes`, else its
// reason ("HTTP 404 Not Found").
extern "C" EMSCRIPTEN_KEEPALIVE void sngviewPageFile(const char* name, const unsigned char* bytes, size_t size,
                                                     const char* failure)
{
    PageFile file;
    if (failure != nullptr)
        file.failure = failure;
    else
        file.bytes.assign(bytes, bytes + size);
    pageFiles()[platform::pathInFolder(platform::programFolder(), name)] = std::move(file);
}

namespace platform {

// The page's folder stands for the program's: the page's address up to its
// last slash, as the page tells it; empty for files dropped on the page.
std::string executablePath()
{
    return pathInFolder(programFolder(), "sngview.js");
}

std::string programFolder()
{
    return pageSetting("programFolder");
}

std::string pathInFolder(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& reason)
{
    throw StartupError("cannot read " + path + ": " + reason);
}

}  // namespace

ReadOnlyFile::ReadOnlyFile(const std::string& path) : path_(path)
{
    const auto found = pageFiles().find(path);
    if (found == pageFiles().end())
        fail(path, "the page has no such file");
    if (!found->second.failure.empty())
        fail(path, found->second.failure);
    handle_ = reinterpret_cast<intptr_t>(new Cursor{&found->second});
    length_ = found->second.bytes.size();
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (handle_ != -1)
        delete reinterpret_cast<Cursor*>(handle_);
}

size_t ReadOnlyFile::read(void* destination, size_t bytes)
{
    Cursor& cursor = *reinterpret_cast<Cursor*>(handle_);
    const std::vector<unsigned char>& contents = cursor.file->bytes;
    const size_t count = std::min(bytes, contents.size() - cursor.position);
    std::memcpy(destination, contents.data() + cursor.position, count);
    cursor.position += count;
    return count;
}

}  // namespace platform
