// The floating-point std::from_chars and std::to_chars of C++17, which the
// C++ library of Debian's Emscripten (3.1.6) leaves out. The web build puts
// this header before every C++ file. Both go through the C library, whose
// strtod, strtof and printf round correctly from and to the exact binary
// value, in the "C" locale the program never leaves; around them, the rules
// of <charconv>: no leading blanks or plus sign, no hexadecimal, a value out
// of range leaves the target untouched.
#pragma once

#include <charconv>

#if !defined(__cpp_lib_to_chars)

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace std {

namespace web_charconv {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

inline bool startsWith(const char* first, const char* last, const char* word)
{
    for (; *word != '\0'; ++first, ++word) {
        if (first == last || (*first | 0x20) != *word)
            return false;
    }
    return true;
}

// The end of the longest number in the pattern from_chars takes at `first`,
// or `first` when there is none.
inline const char* numberEnd(const char* first, const char* last)
{
    const char* p = first;
    if (p != last && *p == '-')
        ++p;
    if (startsWith(p, last, "infinity"))
        return p + 8;
    if (startsWith(p, last, "inf"))
        return p + 3;
    if (startsWith(p, last, "nan")) {
        const char* q = p + 3;
        if (q != last && *q == '(') {
            const char* r = q + 1;
            while (r != last && (isDigit(*r) || ((*r | 0x20) >= 'a' && (*r | 0x20) <= 'z') || *r == '_'))
                ++r;
            if (r != last && *r == ')')
                return r + 1;
        }
        return q;
    }
    const char* digitsStart = p;
    while (p != last && isDigit(*p))
        ++p;
    bool anyDigit = p != digitsStart;
    if (p != last && *p == '.') {
        const char* fraction = ++p;
        while (p != last && isDigit(*p))
            ++p;
        anyDigit = anyDigit || p != fraction;
    }
    if (!anyDigit)
        return first;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-'))
            ++q;
        if (q != last && isDigit(*q)) {
            while (q != last && isDigit(*q))
                ++q;
            p = q;
        }
    }
    return p;
}

template <class T, class Convert>
from_chars_result parse(const char* first, const char* last, T& value, Convert convert)
{
    const char* end = numberEnd(first, last);
    if (end == first)
        return {first, errc::invalid_argument};
    const string text(first, end);
    errno = 0;
    char* stop = nullptr;
    const T parsed = convert(text.c_str(), &stop);
    if (errno == ERANGE)
        return {end, errc::result_out_of_range};
    value = parsed;
    return {first + (stop - text.c_str()), errc()};
}

}  // namespace web_charconv

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general)
{
    return web_charconv::parse(first, last, value, [](const char* text, char** stop) { return strtod(text, stop); });
}

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general)
{
    return web_charconv::parse(first, last, value, [](const char* text, char** stop) { return strtof(text, stop); });
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision)
{
    const char* pattern = format == chars_format::fixed ? "%.*f" : format == chars_format::scientific ? "%.*e" : "%.*g";
    const int length = snprintf(nullptr, 0, pattern, precision, value);
    if (length < 0 || length > last - first)
        return {last, errc::value_too_large};
    // snprintf writes a terminating zero, one byte past the text.
    string text(static_cast<size_t>(length), '\0');
    snprintf(text.data(), text.size() + 1, pattern, precision, value);
    for (const char c : text)
        *first++ = c;
    return {first, errc()};
}

}  // namespace std

#endif
