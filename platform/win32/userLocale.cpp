// The decimal separator of the user's locale, as the regional settings give it.
#include <windows.h>

#include "platform/platform.h"

namespace platform {

char decimalSeparator()
{
    wchar_t separator[8] = {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
    // One character and its terminating zero; the bitmap font shows ASCII only.
    if (length == 2 && separator[0] > L' ' && separator[0] < 0x7f)
        return static_cast<char>(separator[0]);
    return '.';
}

}  // namespace platform
