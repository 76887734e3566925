#pragma once
// What the JSON reader and writer share: member selection by options and UTF-16
// counting of UTF-8 text.
#include <cstdint>
#include <string_view>
#include <vector>

#include "data/refl.h"

namespace json_detail {

enum class Select { Fields, Properties, Both, None };

inline Select selectOf(int32_t option, int32_t fieldsFlag, int32_t propertiesFlag) {
    const bool f = option & fieldsFlag, p = option & propertiesFlag;
    return f && p ? Select::Both : f ? Select::Fields : p ? Select::Properties : Select::None;
}

// The members of `type` read or written under the options, with inheritance.
// Cached: descriptors never change once described.
const std::vector<const MemberInfo*>& members(const TypeInfo& type, const TypeInfo* attType, Select select,
                                              int32_t bindingFlags);

// UTF-16 code units of a UTF-8 text (a byte that starts no valid sequence counts one).
inline int64_t utf16Length(std::string_view s) {
    int64_t n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80) ++n;  // not a continuation byte
        if (c >= 0xF0) ++n;           // four-byte sequences are surrogate pairs
    }
    return n;
}

}  // namespace json_detail
