// Escaping and cutting outside text for the terminal.
#include "tools/sngtool/shared/printableText.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// The length of the UTF-8 sequence starting at `text[at]` and its code point;
// 0 when the bytes there are not one (overlong, a surrogate, cut short).
size_t decodeUtf8(std::string_view text, size_t at, uint32_t& codePoint)
{
    const auto byte = [&](size_t i) { return uint8_t(text[at + i]); };
    const uint8_t lead = byte(0);
    size_t length;
    uint32_t least;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        least = 0x80;
        codePoint = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        least = 0x800;
        codePoint = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        least = 0x10000;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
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

// Calls shown(piece) for each character of `text` as it is to be shown:
// itself, or escaped.
template <class Shown>
void eachShown(std::string_view text, Shown&& shown)
{
    std::string piece;
    for (size_t at = 0; at < text.size();) {
        piece.clear();
        uint32_t codePoint = 0;
        const size_t length = decodeUtf8(text, at, codePoint);
        if (length == 0) {
            appendEscapedBytes(piece, text.substr(at, 1));
            at += 1;
        } else {
            const std::string_view sequence = text.substr(at, length);
            if (isControl(codePoint)) {
                appendEscapedBytes(piece, sequence);
            } else if (isDirectionOverride(codePoint)) {
                char escaped[7];
                std::snprintf(escaped, sizeof(escaped), "\\u%04x", unsigned(codePoint));
                piece += escaped;
            } else {
                piece += sequence;
            }
            at += length;
        }
        if (!shown(piece))
            return;
    }
}

}  // namespace

std::string printableText(std::string_view text, size_t mostCharacters)
{
    std::string out;
    out.reserve(text.size());
    size_t characters = 0;
    eachShown(text, [&](const std::string& piece) {
        if (characters == mostCharacters) {
            out += "...";
            return false;
        }
        out += piece;
        ++characters;
        return true;
    });
    return out;
}

std::string printableMiddle(std::string_view text, size_t mostBytes)
{
    std::vector<std::string> pieces;
    size_t bytes = 0;
    eachShown(text, [&](const std::string& piece) {
        pieces.push_back(piece);
        bytes += piece.size();
        return true;
    });
    std::string out;
    if (bytes <= mostBytes) {
        for (const std::string& piece : pieces)
            out += piece;
        return out;
    }
    // Whole characters from the start up to half of what is left beside
    // the "...", then whole ones from the end into the rest.
    const std::string_view gap = "...";
    const size_t room = mostBytes > gap.size() ? mostBytes - gap.size() : 0;
    size_t head = 0, headBytes = 0;
    while (head < pieces.size() && headBytes + pieces[head].size() <= room / 2)
        headBytes += pieces[head++].size();
    size_t tail = pieces.size(), tailBytes = 0;
    while (tail > head && headBytes + tailBytes + pieces[tail - 1].size() <= room)
        tailBytes += pieces[--tail].size();
    for (size_t i = 0; i < head; ++i)
        out += pieces[i];
    out += gap;
    for (size_t i = tail; i < pieces.size(); ++i)
        out += pieces[i];
    return out;
}
