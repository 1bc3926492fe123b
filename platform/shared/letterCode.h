// The virtual-key code of a letter key, whatever case it types in: 'w' and
// 'W' both give 87, the code of the key labelled W.
#pragma once

#include <cstdint>

namespace platform {

// -1 for a character that is no ASCII letter.
inline int16_t letterCode(char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<int16_t>('A' + (c - 'a'));
    if (c >= 'A' && c <= 'Z')
        return c;
    return -1;
}

}  // namespace platform
