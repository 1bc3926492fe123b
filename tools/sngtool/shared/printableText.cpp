// Escaping and cutting outside text for the terminal.
#include "tools/sngtool/shared/printableText.h"

#include <cstdint>
#include <cstdio>

namespace {

// The length of the UTF-8 sequence starting at `text[at]` and its code point;
// 0 when the bytes there are not one (overlong, a surrogate, cut short).
size_t decodeUtf8(std::string_view text, size_t at, uint32_t& codePoint)
{
    const auto byte = [&](size_t i) { return uint8_t(text[at + i]); };
    const uint8_t lead = byte(0);
    size_t length;
    uint32_t least;
    if (lead < 0x80)
        return codePoint = lead, 1;
    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2, least = 0x80, codePoint = lead & 0x1f;
    else if (lead >= 0xe0 && lead <= 0xef)
        length = 3, least = 0x800, codePoint = lead & 0x0f;
    else if (lead >= 0xf0 && lead <= 0xf4)
        length = 4, least = 0x10000, codePoint = lead & 0x07;
    else
        return 0;
    if (at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3f);
    }
    if (codePoint < least || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
        return 0;
    return length;
}

bool isControl(uint32_t codePoint)
{
    return codePoint < 0x20 || (codePoint >= 0x7f && codePoint <= 0x9f);
}

// Marks that change the direction of the text after them: a name can make
// what follows it read differently from what it is.
bool isDirectionOverride(uint32_t codePoint)
{
    return (codePoint >= 0x202a && codePoint <= 0x202e) || (codePoint >= 0x2066 && codePoint <= 0x2069);
}

void appendEscapedBytes(std::string& out, std::string_view bytes)
{
    char escaped[5];
    for (const char byte : bytes) {
        std::snprintf(escaped, sizeof(escaped), "\\x%02x", unsigned(uint8_t(byte)));
        out += escaped;
    }
}

}  // namespace

std::string printableText(std::string_view text, size_t mostCharacters)
{
    std::string out;
    out.reserve(text.size());
    size_t characters = 0;
    for (size_t at = 0; at < text.size();) {
        if (characters == mostCharacters) {
            out += "...";
            break;
        }
        uint32_t codePoint = 0;
        const size_t length = decodeUtf8(text, at, codePoint);
        if (length == 0) {
            appendEscapedBytes(out, text.substr(at, 1));
            at += 1;
        } else {
            const std::string_view sequence = text.substr(at, length);
            if (isControl(codePoint)) {
                appendEscapedBytes(out, sequence);
            } else if (isDirectionOverride(codePoint)) {
                char escaped[7];
                std::snprintf(escaped, sizeof(escaped), "\\u%04x", unsigned(codePoint));
                out += escaped;
            } else {
                out += sequence;
            }
            at += length;
        }
        ++characters;
    }
    return out;
}
