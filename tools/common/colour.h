#pragma once
// Colours of the asset sources: "#rrggbb" or "#rrggbbaa".
#include <string>

namespace tools {

struct Rgba { float r = 0, g = 0, b = 0, a = 1; };
// Throws ToolError naming `where` for anything else.
Rgba parseColour(const std::string& text, const std::string& where);

}  // namespace tools
