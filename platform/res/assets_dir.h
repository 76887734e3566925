#pragma once
// Where the game's resource folders are: the "assets" folder beside the
// executable, or the folder given with --assets.
#include <filesystem>
#include <string_view>

namespace platform {

class AssetsDir {
public:
    static void set(const std::filesystem::path& dir);
    // The assets folder; found beside the running executable unless set.
    static const std::filesystem::path& get();
    // A resource folder by its name ("Prefab", "Texture/part1/ui", "datas").
    static std::filesystem::path folder(std::string_view name) { return get() / std::filesystem::path(name); }
};

}  // namespace platform
