/*
 * Holds the path of the assets folder, searching upwards from the executable and then in the
 * working directory when none was set.
 */
#include "platform/res/assets_dir.h"

#include <system_error>

namespace platform {
namespace {
std::filesystem::path& current() {
    static std::filesystem::path dir;
    return dir;
}

std::filesystem::path besideExecutable() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (auto d = exe.parent_path(); !d.empty(); d = d.parent_path()) {
            if (std::filesystem::is_directory(d / "assets", ec)) return d / "assets";
            // The root is its own parent, so d.empty() would never end the walk there.
            if (d == d.parent_path()) break;
        }
    }
    return std::filesystem::current_path(ec) / "assets";
}
}  // namespace

// Setting an empty path makes the next get() search again.
void AssetsDir::set(const std::filesystem::path& dir) { current() = dir; }

const std::filesystem::path& AssetsDir::get() {
    if (current().empty()) current() = besideExecutable();
    return current();
}

}  // namespace platform
