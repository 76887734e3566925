/*
 * Fills placeholders by scanning the text once from left to right, copying what lies between them
 * unchanged. Parts are read from disk and expanded recursively with the same variables, while the
 * value of a variable goes in as it is and is not scanned again. Keys are matched exactly, spaces
 * included, and a failed lookup throws instead of leaving a gap.
 */
#include "tools/atlas/template.h"

#include "tools/common/files.h"

namespace tools {

std::string expandTemplate(const std::string& text, const Vars& vars, const std::filesystem::path& partsDir,
                           const std::string& where, int depth) {
    // The outermost text has depth 0 and each part adds one, so a part that includes itself ends
    // here at depth 9 instead of recursing without end.
    if (depth > 8) throw ToolError(where + ": parts include each other too deeply");
    std::string out;
    size_t i = 0;
    while (true) {
        const size_t open = text.find("{{", i);
        if (open == std::string::npos) break;
        const size_t close = text.find("}}", open + 2);
        if (close == std::string::npos) throw ToolError(where + ": \"{{\" without \"}}\"");
        out.append(text, i, open - i);
        std::string key = text.substr(open + 2, close - open - 2);
        if (!key.empty() && key[0] == '>') {
            std::string part = key.substr(1);
            if (!part.empty() && part[0] == '$') {
                auto it = vars.find(part.substr(1));
                if (it == vars.end()) throw ToolError(where + ": no variable \"" + part.substr(1) + "\" for a part name");
                part = it->second;
            }
            const auto file = partsDir / std::filesystem::u8path(part + ".svg");
            if (!std::filesystem::exists(file)) throw ToolError(where + ": no part \"" + part + "\" (" + u8(file) + ")");
            // Passing the part's own path as `where` makes errors inside it name that file, not
            // the including one.
            out += expandTemplate(readText(file), vars, partsDir, u8(file), depth + 1);
        } else {
            auto it = vars.find(key);
            if (it == vars.end()) throw ToolError(where + ": no variable \"" + key + "\"");
            out += it->second;
        }
        // In "a{{x}}b" open is 1 and close is 4, so the scan resumes at 6, on the "b".
        i = close + 2;
    }
    out.append(text, i, std::string::npos);
    return out;
}

std::string expandName(const std::string& pattern, const Vars& vars, const std::string& where) {
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == '{') {
            const size_t close = pattern.find('}', i);
            if (close == std::string::npos) throw ToolError(where + ": \"{\" without \"}\" in \"" + pattern + "\"");
            // Braces are single here, and a "}" outside a placeholder is copied like other text.
            const std::string key = pattern.substr(i + 1, close - i - 1);
            auto it = vars.find(key);
            if (it == vars.end()) throw ToolError(where + ": no variable \"" + key + "\" for \"" + pattern + "\"");
            out += it->second;
            i = close + 1;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

}  // namespace tools
