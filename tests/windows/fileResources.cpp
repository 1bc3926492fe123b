// fileResources FILE: prints what Windows reads from a program's resources,
// one "name: value" line each, for the tests to compare: the fixed and
// string version information (GetFileVersionInfo), the sizes of the first
// icon group, and the manifest's settings as an activation context made
// from the file gives them (QueryActCtxSettings): Windows' own reading of
// each, so a misplaced namespace or a malformed block shows as missing.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/wideText.h"

namespace {

void print(const std::string& name, const std::wstring& value)
{
    std::printf("%s: %s\n", name.c_str(), platform::toUtf8(value).c_str());
}

// Every pointer VerQueryValueW hands back here points into block, so block must outlive fixed,
// translation and each value. A file with no version resource prints nothing at all.
void printVersionInformation(const std::wstring& file)
{
    DWORD ignored = 0;
    // The size call returns 0 on failure, which makes an empty vector; the test below catches that
    // before the block is asked for.
    std::vector<unsigned char> block(GetFileVersionInfoSizeW(file.c_str(), &ignored));
    if (block.empty() || !GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(block.size()), block.data()))
        return;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed != nullptr) {
        // Each DWORD packs two 16-bit numbers, the higher one first: 0x00010002 prints as 1.2.
        const auto part = [](DWORD word, int shift) { return static_cast<unsigned>((word >> shift) & 0xFFFF); };
        std::printf("fixed file version: %u.%u.%u.%u\n", part(fixed->dwFileVersionMS, 16),
                    part(fixed->dwFileVersionMS, 0), part(fixed->dwFileVersionLS, 16), part(fixed->dwFileVersionLS, 0));
        std::printf("fixed product version: %u.%u.%u.%u\n", part(fixed->dwProductVersionMS, 16),
                    part(fixed->dwProductVersionMS, 0), part(fixed->dwProductVersionLS, 16),
                    part(fixed->dwProductVersionLS, 0));
    }
    // The strings are filed under a language and code page pair. Only the first pair of the list
    // is read, and a list too short to hold one ends the function with the fixed versions already
    // printed.
    struct Translation {
        WORD language;
        WORD codePage;
    }* translation = nullptr;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                        &length) || length < sizeof(Translation))
        return;
    wchar_t prefix[64];
    // The key is eight hex digits, zero-padded: language 0x0409 with code page 0x04b0 gives
    // \StringFileInfo\040904b0\.
    swprintf(prefix, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language, translation->codePage);
    for (const wchar_t* name : {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName",
                                L"LegalCopyright", L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
        wchar_t* value = nullptr;
        // For strings, length counts characters with the closing null, so "1.2" comes back as 4
        // and 3 are kept. A length of 0 gives an empty value instead of wrapping round. A name the
        // block lacks prints no line.
        if (VerQueryValueW(block.data(), (prefix + std::wstring(name)).c_str(), reinterpret_cast<void**>(&value),
                           &length) && value != nullptr)
            print(platform::toUtf8(name), std::wstring(value, length > 0 ? length - 1 : 0));
    }
}

// Returning FALSE stops the enumeration at the first group. EnumResourceNamesW then reports
// failure itself, so printIcons looks at group and not at its result.
BOOL CALLBACK takeFirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found)
{
    *reinterpret_cast<LPCWSTR*>(found) = name;
    return FALSE;
}

#pragma pack(push, 2)
// Packed to 2 bytes, an entry takes 14 bytes, as it does in the resource. Default alignment would
// pad it to 16, and every entry after the first would be misread.
struct IconGroupEntry {
    BYTE width;  // 0 for 256
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitsPerPixel;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

void printIcons(const std::wstring& file)
{
    // Mapped as data, the program's resources can be read without running any of its code.
    const HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr)
        return;
    LPCWSTR group = nullptr;
    EnumResourceNamesW(module, RT_GROUP_ICON, takeFirstName, reinterpret_cast<LONG_PTR>(&group));
    const HRSRC found = group == nullptr ? nullptr : FindResourceW(module, group, RT_GROUP_ICON);
    const auto* directory = found == nullptr ? nullptr : static_cast<const WORD*>(LockResource(LoadResource(module, found)));
    // The header is three WORDs, 6 bytes: directory[2] is the count and directory + 3 the first
    // entry.
    if (directory != nullptr && SizeofResource(module, found) >= 6) {
        // reserved, type, count, then the entries
        const auto* entries = reinterpret_cast<const IconGroupEntry*>(directory + 3);
        for (WORD i = 0; i < directory[2]; ++i)
            std::printf("icon: %dx%d %u bits\n", entries[i].width == 0 ? 256 : entries[i].width,
                        entries[i].height == 0 ? 256 : entries[i].height, entries[i].bitsPerPixel);
    }
    FreeLibrary(module);
}

void printManifestSettings(const std::wstring& file)
{
    ACTCTXW context{};
    context.cbSize = sizeof context;
    // Without this flag lpResourceName is ignored.
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = file.c_str();
    context.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
    const HANDLE activation = CreateActCtxW(&context);
    // Failure is INVALID_HANDLE_VALUE here, not null. It gets a line of its own, with the error.
    if (activation == INVALID_HANDLE_VALUE) {
        std::printf("manifest: none (error %lu)\n", GetLastError());
        return;
    }
    const struct {
        const wchar_t* space;
        const wchar_t* name;
    } settings[] = {
        {L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"},
        {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"},
        {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"longPathAware"},
    };
    for (const auto& setting : settings) {
        wchar_t value[256] = {};
        SIZE_T written = 0;
        // The size is in wide characters, not bytes. A setting not found under its namespace fails
        // the query and prints no line.
        if (QueryActCtxSettingsW(0, activation, setting.space, setting.name, value, 256, &written))
            print(platform::toUtf8(setting.name), value);
    }
    ReleaseActCtx(activation);
}

}  // namespace

int main()
{
    int count = 0;
    // The wide command line keeps file names that the ANSI code page cannot hold. The count
    // includes the program's own name, hence 2 for one argument.
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count != 2) {
        std::fprintf(stderr, "usage: fileResources FILE\n");
        return 2;
    }
    const std::wstring file = arguments[1];
    // Checked first because printVersionInformation and printIcons return silently on a file they
    // cannot read, which would look like a program without resources.
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "fileResources: no file %s\n", platform::toUtf8(file).c_str());
        return 1;
    }
    printVersionInformation(file);
    printIcons(file);
    printManifestSettings(file);
    return 0;
}
