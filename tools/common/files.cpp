/*
 * Reads, writes and lists files for the builders. Contents pass through in binary mode, so line
 * endings stay as they are and the comparison before a write is byte for byte.
 */
#include "tools/common/files.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace tools {

std::string u8(const std::filesystem::path& p) {
    const auto s = p.u8string();
    return std::string(s.begin(), s.end());
}

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ToolError(u8(file) + ": cannot be read");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeIfChanged(const std::filesystem::path& file, const std::string& content) {
    // With an error code, a failing existence check does not throw; it counts as no file and the
    // write is attempted.
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        if (ss.str() == content) return;
    }
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw ToolError(u8(file) + ": cannot be written");
}

std::vector<std::filesystem::path> listFiles(const std::filesystem::path& dir, const std::string& ext) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        const std::string name = u8(e.path().filename());
        // The length test comes first because the subtraction would wrap for a name shorter than
        // `ext`. The match is case-sensitive.
        if (name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
            out.push_back(e.path());
    }
    // Directory iteration has no specified order.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace tools
