#pragma once
// UTF-8 to code points and back. Malformed bytes decode to U+FFFD so that a
// stray byte shows up as a missing glyph instead of being dropped silently.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

std::vector<char32_t> decodeUtf8(std::string_view s);
void appendUtf8(std::string& out, char32_t c);
std::string encodeUtf8(char32_t c);

}  // namespace tools
