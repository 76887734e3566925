/*
 * Checks the whole text before converting it, since std::stoi alone would accept a sign or stop at
 * a bad digit.
 */
#include "tools/common/colour.h"

#include <cctype>

#include "tools/common/files.h"

namespace tools {

Rgba parseColour(const std::string& t, const std::string& where) {
    auto bad = [&] { return ToolError(where + ": \"" + t + "\" is not a colour (#rrggbb or #rrggbbaa)"); };
    if ((t.size() != 7 && t.size() != 9) || t[0] != '#') throw bad();
    for (size_t i = 1; i < t.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(t[i]))) throw bad();
    // For "#ff8000", byte(3) reads "80", which is 128 / 255, about 0.502.
    auto byte = [&](size_t at) { return static_cast<float>(std::stoi(t.substr(at, 2), nullptr, 16)) / 255.f; };
    return {byte(1), byte(3), byte(5), t.size() == 9 ? byte(7) : 1.f};
}

}  // namespace tools
