// Private temporary folders under the system's temporary folder: a random
// name, and a folder that already exists is never taken, so tests running in
// parallel never share one. Linux and Windows alike.
#include "tests/support/tempFolder.h"

#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937_64 random((static_cast<uint64_t>(seed()) << 32) ^ seed());
    const fs::path parent = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "sngview-test-";
        for (int i = 0; i < 10; ++i)
            name += kLetters[random() % (sizeof kLetters - 1)];
        std::error_code error;
        // false without an error: the name is taken, try another.
        if (fs::create_directory(parent / name, error)) {
            fs::permissions(parent / name, fs::perms::owner_all, fs::perm_options::replace, error);
            path_ = (parent / name).string();
            return;
        }
        if (error)
            break;
    }
    throw std::runtime_error("cannot make a temporary folder in " + parent.string());
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // Restore permissions a test took away, from the folder or its entries,
    // so the folder can go; a link's target is not the test's to change.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const auto& entry : fs::directory_iterator(path_, ignored)) {
        if (!entry.is_symlink(ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ignored);
}
