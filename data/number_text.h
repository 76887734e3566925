#pragma once
// The system's culture-independent number texts: what the JSON writer writes and
// reader accepts, and what log and trace lines show.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace numtext {

// General format: 7 significant digits for floats, 15 for doubles; trailing
// zeros dropped; exponent form ("1E+07", "1E-05") when the decimal exponent is
// -5 or lower or at least the number of digits. Not-a-number and the infinities
// are "NaN", "Infinity" and "-Infinity".
std::string ofFloat(float v);
std::string ofDouble(double v);
// Appends to `out` (the writer's fast path).
void appendFloat(std::string& out, float v);
void appendDouble(std::string& out, double v);
void appendInt(std::string& out, int64_t v);
void appendUInt(std::string& out, uint64_t v);

// Integer text: optional surrounding white space, an optional sign, decimal
// digits; nothing when it does not parse or is out of range for the type.
std::optional<int64_t> parseInt64(std::string_view s);
std::optional<int32_t> parseInt32(std::string_view s);
std::optional<uint32_t> parseUInt32(std::string_view s);
std::optional<int16_t> parseInt16(std::string_view s);
std::optional<uint8_t> parseUInt8(std::string_view s);
// Decimal floating-point text: optional surrounding white space, an optional
// sign, digits with an optional "." fraction and an optional exponent. Nothing
// when it does not parse or the value is beyond the type's range (overflow, or
// underflow to zero from a non-zero text).
std::optional<float> parseFloat(std::string_view s);
std::optional<double> parseDouble(std::string_view s);
// The text "1E+" followed by decimal digits n: 10 to the n in wrapping 32-bit
// arithmetic (so 0 from n = 32 on).
std::optional<int32_t> parseIntE0X(std::string_view s);

}  // namespace numtext
