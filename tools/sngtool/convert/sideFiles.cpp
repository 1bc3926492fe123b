// The kinds of side file each format reads, from assimp 5.2.5's importers:
// the files they open beside the model for geometry or colour. Kinds they
// open only for textures, animation or skeletons are left out.
#include "tools/sngtool/convert/sideFiles.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tools/sngtool/shared/printableText.h"
#include "tools/sngtool/shared/utf8Path.h"

namespace {

namespace fs = std::filesystem;

struct FormatSideFiles {
    const char* format;  // the model's extension
    const char* kinds;   // the extensions of what it may read beside it
};

const FormatSideFiles kSideFileKinds[] = {
    {"obj", "mtl"},                // material libraries: the colours
    {"gltf", "bin"},               // buffers: the geometry
    {"glb", "bin"},
    {"nff", "mat"},                // the material table of its Sense8 dialect
    {"md3", "md3"},                // a player model's other parts: lower, upper, head
    {"3d", "3d uc"},               // Unreal: data and animation halves, the script that scales them
    {"uc", "3d"},
    {"irr", "irrmesh obj mtl 3ds b3d ms3d x md2 md3 lwo ply stl dae"},  // a scene's meshes
    {"lws", "lwo lxo"},            // a scene's objects
    {"x3d", "x3d"},                // inlined scenes
    {"mesh.xml", "material"},      // Ogre: materials
    {"mesh", "material"},
};

std::string lowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// The extension of `name`, lower case, without the dot; Ogre's meshes by
// their double one.
std::string kindOf(const fs::path& name)
{
    const std::string file = lowerCase(utf8Text(name.filename()));
    const std::string ogre = ".mesh.xml";
    if (file.size() > ogre.size() && file.compare(file.size() - ogre.size(), ogre.size(), ogre) == 0)
        return ogre.substr(1);
    const size_t dot = file.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : file.substr(dot + 1);
}

bool leavesFolder(const fs::path& relative)
{
    return relative.empty() || *relative.begin() == "..";
}

bool hidden(const fs::path& relative)
{
    for (const fs::path& part : relative) {
        const std::string name = utf8Text(part);
        if (!name.empty() && name[0] == '.')
            return true;
    }
    return false;
}

fs::path normalAbsolute(const std::string& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(utf8Path(path), error);
    return error ? fs::path() : absolute.lexically_normal();
}

}  // namespace

SideFiles::SideFiles(const std::string& model) : model_(model), format_(kindOf(utf8Path(model)))
{
    const fs::path folder = normalAbsolute(model).parent_path();
    folder_ = utf8Text(folder);
    std::error_code error;
    const fs::path real = fs::canonical(folder, error);
    if (!error)
        realFolder_ = utf8Text(real);
    for (const FormatSideFiles& format : kSideFileKinds) {
        if (format_ != format.format)
            continue;
        std::istringstream kinds(format.kinds);
        for (std::string kind; kinds >> kind;)
            kinds_.push_back(kind);
    }
}

bool SideFiles::refuse(const fs::path& absolute, const fs::path& relative, const std::string& why)
{
    // Importers try several spellings of a name: only a file that is there
    // is worth a note, once.
    std::error_code error;
    if (fs::exists(fs::symlink_status(absolute, error)))
        notes_.push_back("note: " + model_ + ": did not read " + printableText(relative.generic_u8string()) + ": " +
                         why);
    return false;
}

bool SideFiles::mayOpen(const std::string& path)
{
    const fs::path absolute = normalAbsolute(path);
    const std::string key = utf8Text(absolute);
    if (const auto decided = decided_.find(key); decided != decided_.end())
        return decided->second;
    return decided_[key] = decide(absolute);
}

bool SideFiles::decide(const fs::path& absolute)
{
    if (absolute == normalAbsolute(model_))
        return true;  // the model itself, by another spelling
    const fs::path relative = absolute.lexically_relative(utf8Path(folder_));
    if (leavesFolder(relative))
        return refuse(absolute, relative, "it lies outside the model's folder");
    if (hidden(relative))
        return refuse(absolute, relative, "a hidden file (a name in its path starts with a dot)");
    if (std::find(kinds_.begin(), kinds_.end(), kindOf(relative)) == kinds_.end())
        return refuse(absolute, relative, "not a kind of file ." + format_ + " models read geometry or colours from");
    // Where a link leads; a missing file is the child's to find missing.
    std::error_code error;
    const fs::path real = fs::canonical(utf8Path(folder_) / relative, error);
    if (!error) {
        const fs::path realRelative = real.lexically_relative(utf8Path(realFolder_));
        if (realFolder_.empty() || leavesFolder(realRelative))
            return refuse(absolute, relative, "a link that leads out of the model's folder");
        if (hidden(realRelative))
            return refuse(absolute, relative, "a link to a hidden file (a name in its path starts with a dot)");
        if (!fs::is_regular_file(real, error))
            return refuse(absolute, relative, "not a regular file");
        if (readReal_.insert(utf8Text(real)).second)
            read_.push_back(printableText(relative.generic_u8string()));
    }
    return true;
}

uint64_t SideFiles::bytesBeside() const
{
    uint64_t bytes = 0;
    std::error_code error;
    const fs::path model = normalAbsolute(model_);
    for (const fs::directory_entry& entry : fs::directory_iterator(utf8Path(folder_), error)) {
        std::error_code entryError;
        const fs::path& name = entry.path();
        if (!entry.is_regular_file(entryError) || entry.is_symlink(entryError) || hidden(name.filename()) ||
            name.lexically_normal() == model ||
            std::find(kinds_.begin(), kinds_.end(), kindOf(name)) == kinds_.end())
            continue;
        bytes += entry.file_size(entryError);
    }
    return bytes;
}
