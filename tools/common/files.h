#pragma once
// File helpers of the asset builders. Every failure throws ToolError with a
// message that names the file, so a broken source stops the build clearly.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace tools {

class ToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string readText(const std::filesystem::path& file);
// Writes only when the content differs, so unchanged outputs keep their time
// stamps and the build does not redo what depends on them.
void writeIfChanged(const std::filesystem::path& file, const std::string& content);
// The regular files of a folder whose names end in `ext` (".json"), sorted by
// name so that every run sees them in the same order. A missing folder is empty.
std::vector<std::filesystem::path> listFiles(const std::filesystem::path& dir, const std::string& ext);
// Path as UTF-8 text for messages.
std::string u8(const std::filesystem::path& p);

}  // namespace tools
