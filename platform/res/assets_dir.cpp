/*
 * Finds the assets folder once and keeps the answer in a single shared state, which set() fills
 * directly and setInstalled() empties to force a new search.
 */
#include "platform/res/assets_dir.h"

#include <system_error>

namespace platform {
namespace fs = std::filesystem;
namespace {

struct State {
    fs::path dir;        // the folder in use, once set or found
    fs::path installed;  // relative to the executable's folder
};
State& state() {
    static State s;
    return s;
}

fs::path executableFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

}  // namespace

void AssetsDir::set(const fs::path& dir) { state().dir = dir; }

void AssetsDir::setInstalled(const fs::path& relativeToExecutable) {
    state().installed = relativeToExecutable;
    state().dir.clear();
}

std::vector<fs::path> AssetsDir::searched() {
    std::vector<fs::path> out;
    const fs::path exeDir = executableFolder();
    // Without a readable executable path the current directory stands in, so the list always has
    // at least one entry for get() to fall back on.
    if (exeDir.empty()) {
        std::error_code ec;
        out.push_back(fs::current_path(ec) / "assets");
        return out;
    }
    if (!state().installed.empty()) out.push_back((exeDir / state().installed).lexically_normal());
    out.push_back(exeDir / "assets");
    return out;
}

const fs::path& AssetsDir::get() {
    State& st = state();
    if (!st.dir.empty()) return st.dir;
    const std::vector<fs::path> folders = searched();
    std::error_code ec;
    for (const fs::path& f : folders)
        if (fs::is_directory(f, ec)) return st.dir = f;
    // Test and benchmark programs live in folders below the build folder.
    const fs::path exeDir = executableFolder();
    // For a program in /b/tests, whose own assets folder was tried above, this tries /b/assets and
    // then /assets. The root is its own parent, which ends the walk.
    for (fs::path d = exeDir.parent_path(); !exeDir.empty() && !d.empty(); d = d.parent_path()) {
        if (fs::is_directory(d / "assets", ec)) return st.dir = d / "assets";
        if (d == d.parent_path()) break;
    }
    return st.dir = folders.front();
}

}  // namespace platform
