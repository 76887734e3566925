#pragma once
// The game's data tables as the asset builders see them: every JSON file of
// the data folder, keyed by record class name ("ItemData", "RoleData", ...),
// with the few fields that name assets. The class name comes from the file
// name as the game derives it: the part from the first opening parenthesis
// (ASCII or full-width) to the last closing one becomes "Data".
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tools {

std::string tableClassName(const std::string& fileStem);

struct ItemRow { std::string name, dropFx; };
struct RoleRow { std::string name; std::vector<std::string> fxs; };
struct GeneralRow { int id = 0; std::string name, guojia; int color = 0; };
struct SignRow { std::string icon; };

struct Tables {
    std::vector<ItemRow> items;
    std::vector<RoleRow> roles;
    std::vector<GeneralRow> generals;
    std::vector<SignRow> signs;
    std::vector<std::filesystem::path> files;  // what was read, for dependency lists

    // Reads every table of `dir`; a missing folder or table is empty. A table
    // that is not a list of objects throws ToolError naming the file.
    static Tables load(const std::filesystem::path& dir);
};

// Names of the general rank colours by value (1 white .. 6 red).
const std::vector<std::string>& rankColourNames();

}  // namespace tools
