#pragma once
// std::to_chars and std::from_chars for float and double, which the C++
// library of the browser build's toolchain (Emscripten 3.1.6, libc++ 14)
// declares in its synopsis but does not provide. The browser build includes
// this header before every C++ file (cmake/SgWeb.cmake); desktop builds use
// their library's own. Same results as the standard's: to_chars with a format
// and a precision is printf's %.*g (%.*e, %.*f), from_chars reads what it
// reads (an optional minus, digits with an optional point, an optional
// exponent; no plus sign, no white space, no hexadecimal) through strtod.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace std {

namespace sg_charconv {

template <class F>
inline to_chars_result format(char* first, char* last, F value, chars_format fmt, int precision) {
    const char* spec = fmt == chars_format::scientific ? "%.*e" : fmt == chars_format::fixed ? "%.*f" : "%.*g";
    char buf[400];
    const int n = std::snprintf(buf, sizeof buf, spec, precision, static_cast<double>(value));
    if (n < 0 || n >= static_cast<int>(sizeof buf) || n > last - first) return {last, errc::value_too_large};
    std::memcpy(first, buf, static_cast<size_t>(n));
    return {first + n, errc{}};
}

// The length of the longest number text at the start of [first, last), 0 if none.
inline size_t extent(const char* first, const char* last, chars_format fmt) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const char* digits = p;
    while (p != last && *p >= '0' && *p <= '9') ++p;
    size_t mantissa = static_cast<size_t>(p - digits);
    if (p != last && *p == '.') {
        const char* frac = ++p;
        while (p != last && *p >= '0' && *p <= '9') ++p;
        mantissa += static_cast<size_t>(p - frac);
    }
    if (mantissa == 0) return 0;
    if (fmt != chars_format::fixed && p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        const char* exp = q;
        while (q != last && *q >= '0' && *q <= '9') ++q;
        if (q != exp) p = q;
        else if (fmt == chars_format::scientific) return 0;
    } else if (fmt == chars_format::scientific) {
        return 0;
    }
    return static_cast<size_t>(p - first);
}

template <class F>
inline from_chars_result parse(const char* first, const char* last, F& value, chars_format fmt) {
    const size_t n = extent(first, last, fmt);
    if (n == 0) return {first, errc::invalid_argument};
    char small[64];
    char* text = n < sizeof small ? small : static_cast<char*>(std::malloc(n + 1));
    if (!text) return {first, errc::not_enough_memory};
    std::memcpy(text, first, n);
    text[n] = '\0';
    errno = 0;
    F v;
    if constexpr (sizeof(F) == sizeof(float)) v = std::strtof(text, nullptr);
    else v = std::strtod(text, nullptr);
    const bool range = errno == ERANGE;
    if (text != small) std::free(text);
    if (range) return {first + n, errc::result_out_of_range};
    value = v;
    return {first + n, errc{}};
}

}  // namespace sg_charconv

inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt, int precision) {
    return sg_charconv::format(first, last, value, fmt, precision);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision) {
    return sg_charconv::format(first, last, value, fmt, precision);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
    return sg_charconv::parse(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    return sg_charconv::parse(first, last, value, fmt);
}

}  // namespace std
