/*
 * Converts numbers to text and back without regard to the locale, built on to_chars and
 * from_chars. Writing goes through the append functions. Parsing trims white space, takes the sign
 * off and then demands that the digits use up the whole remaining text. The narrower integer types
 * parse as int64 first and are range-checked afterwards. Failure is reported as an empty optional,
 * not by an exception.
 */
#include "data/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace numtext {
namespace {

// The white space that number texts may carry around them.
bool isNumberSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isNumberSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isNumberSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Removes a sign: "-" sets negative, "+" is dropped; the rest must start with a
// digit or, for floats, a point.
bool takeSign(std::string_view& s, bool& negative) {
    // Returning false for an empty rest is what allows the callers to look at s.front() straight
    // afterwards.
    negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    return !s.empty();
}

template <class F>
void appendGeneral(std::string& out, F v, int digits) {
    if (std::isnan(v)) {
        out += "NaN";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-Infinity" : "Infinity";
        return;
    }
    // With at most 15 significant digits, the sign, point and exponent fit easily, so the result
    // of to_chars is used without an error check.
    char buf[48];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
    // to_chars writes a small e: 10000000 as a float with 7 digits gives 1e+07, which becomes
    // 1E+07. NaN and the infinities have returned above, so their letters are not touched.
    for (char* c = buf; c != r.ptr; ++c)
        if (*c == 'e') *c = 'E';
    out.append(buf, r.ptr);
}

template <class F>
std::optional<F> parseFloating(std::string_view s) {
    s = trim(s);
    bool negative;
    if (!takeSign(s, negative)) return std::nullopt;
    // from_chars itself would accept inf, nan and a minus, so without this test --5 would parse as
    // 5.
    if (!isDigit(s.front()) && s.front() != '.') return std::nullopt;  // no words, no second sign
    F v{};
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // A number followed by anything else, such as 1.5x, is rejected as a whole.
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) return std::nullopt;
    return negative ? -v : v;
}

}  // namespace

std::string ofFloat(float v) {
    std::string s;
    appendFloat(s, v);
    return s;
}
std::string ofDouble(double v) {
    std::string s;
    appendDouble(s, v);
    return s;
}
void appendFloat(std::string& out, float v) { appendGeneral(out, v, 7); }
void appendDouble(std::string& out, double v) { appendGeneral(out, v, 15); }

void appendInt(std::string& out, int64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}
void appendUInt(std::string& out, uint64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

std::optional<int64_t> parseInt64(std::string_view s) {
    s = trim(s);
    bool negative;
    if (!takeSign(s, negative) || !isDigit(s.front())) return std::nullopt;
    // The magnitude is read unsigned because that of the smallest int64, 9223372036854775808, does
    // not fit the signed type.
    uint64_t mag = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), mag);
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) return std::nullopt;
    constexpr uint64_t maxPos = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (negative) {
        if (mag > maxPos + 1) return std::nullopt;
        // The smallest value is returned directly, since its magnitude cannot be cast to int64 and
        // then negated.
        return mag == maxPos + 1 ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(mag);
    }
    if (mag > maxPos) return std::nullopt;
    return static_cast<int64_t>(mag);
}

namespace {
template <class T>
std::optional<T> parseRanged(std::string_view s) {
    auto v = parseInt64(s);
    if (!v || *v < std::numeric_limits<T>::min() || *v > std::numeric_limits<T>::max()) return std::nullopt;
    return static_cast<T>(*v);
}
}  // namespace

std::optional<int32_t> parseInt32(std::string_view s) {
    // The fast path of the reader: plain digits with an optional minus.
    const size_t n = s.size();
    // Fewer than 10 characters means at most 999999999, so v cannot overflow and needs no range
    // check. Longer texts and those with a plus or white space take the general route below, as
    // does a lone minus, which fails there.
    if (n > 0 && n < 10) {
        size_t i = s[0] == '-' ? 1 : 0;
        if (i < n) {
            int32_t v = 0;
            for (; i < n; ++i) {
                const char c = s[i];
                if (!isDigit(c)) break;
                v = v * 10 + (c - '0');
            }
            if (i == n) return s[0] == '-' ? -v : v;
        }
    }
    return parseRanged<int32_t>(s);
}
std::optional<uint32_t> parseUInt32(std::string_view s) { return parseRanged<uint32_t>(s); }
std::optional<int16_t> parseInt16(std::string_view s) { return parseRanged<int16_t>(s); }
std::optional<uint8_t> parseUInt8(std::string_view s) { return parseRanged<uint8_t>(s); }

std::optional<float> parseFloat(std::string_view s) { return parseFloating<float>(s); }
std::optional<double> parseDouble(std::string_view s) { return parseFloating<double>(s); }

std::optional<int32_t> parseIntE0X(std::string_view s) {
    if (s.size() < 4 || s.substr(0, 3) != "1E+") return std::nullopt;
    uint64_t n = 0;
    for (char c : s.substr(3)) {
        if (!isDigit(c)) return std::nullopt;
        // n stops growing once it reaches 64, so a long run of digits cannot overflow it, while
        // the remaining characters are still checked.
        if (n < 64) n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    // 10^n wraps to 0 in 32 bits from n = 32 on (2^32 divides it).
    uint32_t v = 1;
    // Unsigned arithmetic wraps by definition: for n = 10 the result is 10000000000 modulo 2^32,
    // which is 1410065408.
    for (uint64_t i = 0; i < n && i < 32; ++i) v *= 10u;
    if (n >= 32) v = 0;
    return static_cast<int32_t>(v);
}

}  // namespace numtext
