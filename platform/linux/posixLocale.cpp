// The user's decimal separator, read from a locale object of its own so the
// process's locale (and every printf in it) stays "C".
#include <langinfo.h>
#include <locale.h>

#include <cstring>

#include "platform/platform.h"

namespace platform {

char decimalSeparator()
{
    // "" resolves LC_ALL, LC_NUMERIC and LANG as setlocale does.
    const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0))
        return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, user);
    char separator = '.';
    if (radix != nullptr && std::strlen(radix) == 1 && radix[0] > ' ' && radix[0] < 0x7f)
        separator = radix[0];
    freelocale(user);
    return separator;
}

}  // namespace platform
