#pragma once
// SVG templates: "{{key}}" is replaced by the value of a variable and
// "{{>part}}" by the part file parts/<part>.svg (itself a template); a part
// name "$key" takes the name from a variable. An unknown variable or part
// throws ToolError naming it, so a sprite can never be drawn half-filled.
#include <filesystem>
#include <map>
#include <string>

namespace tools {

using Vars = std::map<std::string, std::string>;

std::string expandTemplate(const std::string& text, const Vars& vars, const std::filesystem::path& partsDir,
                           const std::string& where, int depth = 0);

// "{Name}" placeholders of manifest strings (sprite and file names).
std::string expandName(const std::string& pattern, const Vars& vars, const std::string& where);

}  // namespace tools
