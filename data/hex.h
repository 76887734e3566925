#pragma once
// Hex: bytes as two-digit lower-case hexadecimal text separated by spaces, and back.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/dict.h"

class Hex {
public:
    // "00" .. "ff".
    static const std::vector<std::string>& hexArr();
    static const Dict<std::string, uint8_t>& numDict();

    // "" for no bytes; else "0a ff ...".
    static std::string ToHex(const std::vector<uint8_t>& bytes);
    // The text split at every space, each piece looked up in numDict (a piece
    // that is not two lower-case hex digits fails with the missing-key error).
    static std::vector<uint8_t> ToBytes(std::string_view str);
};
