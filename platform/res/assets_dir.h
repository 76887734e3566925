#pragma once
// Where the game's resource folders are: the folder given with --assets, or
// else the first that exists of the folder an installed program keeps them in
// (relative to its executable) and an "assets" folder beside the executable or
// above it (a build folder).
#include <filesystem>
#include <string_view>
#include <vector>

namespace platform {

class AssetsDir {
public:
    static void set(const std::filesystem::path& dir);
    // The installed resource folder, relative to the folder of the executable
    // ("../share/<program>"); looked in first. Forgets a folder found before.
    static void setInstalled(const std::filesystem::path& relativeToExecutable);
    // The assets folder; searched for unless set. When none of the folders
    // exists, the first of them (the one named in a message).
    static const std::filesystem::path& get();
    // The folders a search looks in, in order: the installed one (when known),
    // then "assets" beside the executable; further up only for build folders.
    static std::vector<std::filesystem::path> searched();
    // A resource folder by its name ("Prefab", "Texture/part1/ui", "datas").
    static std::filesystem::path folder(std::string_view name) { return get() / std::filesystem::path(name); }
};

}  // namespace platform
