/*
 * Joins a program and its arguments into one line that splits back into the same strings.
 */
#include "platform/win32/commandLine.h"

namespace platform {

namespace {

// Quoted, with backslashes doubled only where they precede a quote.
std::wstring quoted(const std::wstring& argument)
{
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t character : argument) {
        if (character == L'\\') {
            ++backslashes;
            continue;
        }
        // A quote after one backslash gets 1 * 2 + 1 = 3 backslashes: two read back as one, the
        // third escapes the quote.
        out.append(character == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += character;
    }
    // Trailing backslashes are doubled, or the last would escape the closing quote.
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

}  // namespace

std::wstring commandLine(const std::wstring& program, const std::vector<std::wstring>& arguments)
{
    std::wstring line = quoted(program);
    for (const std::wstring& argument : arguments)
        line += L" " + quoted(argument);
    return line;
}

}  // namespace platform
