/*
 * Reads a file, whole or up to a byte limit, in chunks appended to the caller's buffer. The public
 * functions differ only in buffer type and limit and share one template, which empties the buffer
 * at the start and again after a read error.
 */
#include "platform/res/file_bytes.h"

#include <cstdio>
#include <limits>

namespace platform {
namespace {

template <class Buffer>
bool readUpTo(const std::filesystem::path& path, size_t limit, Buffer& out) {
    out.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // The size is a hint only: a file that grows or shrinks meanwhile is read
    // to its end all the same.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec) out.reserve(static_cast<size_t>(std::min<uintmax_t>(size, limit)));
    bool ok = true;
    char chunk[1 << 16];
    while (out.size() < limit) {
        // Never asks for more than is left, so the buffer stops at exactly `limit` bytes.
        const size_t want = std::min(sizeof chunk, limit - out.size());
        const size_t got = std::fread(chunk, 1, want, f);
        out.insert(out.end(), chunk, chunk + got);
        // A short read means either the end of the file or an error; only ferror tells them apart.
        if (got < want) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

}  // namespace

bool readFileBytes(const std::filesystem::path& path, std::string& out) {
    return readUpTo(path, std::numeric_limits<size_t>::max(), out);
}

bool readFileBytes(const std::filesystem::path& path, std::vector<uint8_t>& out) {
    return readUpTo(path, std::numeric_limits<size_t>::max(), out);
}

bool readFileHead(const std::filesystem::path& path, size_t limit, std::vector<uint8_t>& out) {
    return readUpTo(path, limit, out);
}

}  // namespace platform
