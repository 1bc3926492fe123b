// Whether this is a build with AddressSanitizer, as GCC and clang each say it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define SNGVIEW_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SNGVIEW_ADDRESS_SANITIZER 1
#endif
#endif
