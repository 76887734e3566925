#pragma once
// Whole files (or their first bytes) read in one go, at the speed of the disk
// rather than a character at a time: resource files run to megabytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// The file's bytes; false (out left empty) when it cannot be opened or read.
bool readFileBytes(const std::filesystem::path& path, std::string& out);
bool readFileBytes(const std::filesystem::path& path, std::vector<uint8_t>& out);
// At most the first `limit` bytes of the file.
bool readFileHead(const std::filesystem::path& path, size_t limit, std::vector<uint8_t>& out);

}  // namespace platform
