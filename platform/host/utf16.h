#pragma once
// Text crosses into Java as UTF-16. Both directions replace what cannot be
// encoded (a malformed UTF-8 sequence, an unpaired surrogate) with U+FFFD, so
// that any text, from either side, arrives as well-formed text.
#include <string>
#include <string_view>

namespace platform::host {

// Each maximal ill-formed subsequence becomes one U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
// Each unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace platform::host
