/*
 * Converts through two tables built on first use: hexArr gives the text for a byte value, and
 * numDict, filled from hexArr, gives the value for a text.
 */
#include "data/hex.h"

const std::vector<std::string>& Hex::hexArr() {
    static const std::vector<std::string> arr = [] {
        static constexpr char digits[] = "0123456789abcdef";
        std::vector<std::string> a;
        a.reserve(256);
        // High digit first: 175 gives 10 and 15, so "af".
        for (int i = 0; i < 256; ++i) a.push_back({digits[i >> 4], digits[i & 15]});
        return a;
    }();
    return arr;
}

const Dict<std::string, uint8_t>& Hex::numDict() {
    static const Dict<std::string, uint8_t> d = [] {
        Dict<std::string, uint8_t> m;
        for (int i = 0; i < 256; ++i) m.set(hexArr()[static_cast<size_t>(i)], static_cast<uint8_t>(i));
        return m;
    }();
    return d;
}

std::string Hex::ToHex(const std::vector<uint8_t>& bytes) {
    std::string s;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) s += ' ';
        s += hexArr()[bytes[i]];
    }
    return s;
}

std::vector<uint8_t> Hex::ToBytes(std::string_view str) {
    std::vector<uint8_t> out;
    if (str.empty()) return out;
    size_t start = 0;
    for (;;) {
        const size_t sp = str.find(' ', start);
        // The last piece has no space after it and runs to the end of the text. A doubled or
        // trailing space makes an empty piece, which fails the lookup.
        out.push_back(numDict()[std::string(str.substr(start, sp == std::string_view::npos ? sp : sp - start))]);
        if (sp == std::string_view::npos) break;
        start = sp + 1;
    }
    return out;
}
