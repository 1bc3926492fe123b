// sngtool keeps paths as UTF-8 strings; std::filesystem takes and gives them
// through these, so a Windows build reads and names non-ASCII paths rightly
// (its narrow strings would otherwise go through the ANSI code page).
#pragma once

#include <filesystem>
#include <string>

inline std::filesystem::path utf8Path(const std::string& text)
{
    return std::filesystem::u8path(text);
}

inline std::string utf8Text(const std::filesystem::path& path)
{
    return path.u8string();
}
