#pragma once
// SG_LEAK_CHECKED is defined in a build made with AddressSanitizer, whose leak
// check runs at exit (GCC says so by a macro, clang by a feature).
#if defined(__SANITIZE_ADDRESS__)
#define SG_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SG_LEAK_CHECKED 1
#endif
#endif
