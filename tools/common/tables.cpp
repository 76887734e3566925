/*
 * Loads the JSON data tables of a folder and turns four of them into typed rows. Each file is
 * parsed and checked, then filed under a class name derived from its file name. Only after all
 * files are read are the item, role, general and sign rows extracted, so a replaced file
 * contributes none. A table that is absent gives an empty list, while bad JSON or an unknown
 * general colour throws.
 */
#include "tools/common/tables.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tools/common/files.h"

namespace tools {

using nlohmann::json;

// Replaces everything from the first opening to the last closing bracket with "Data": "Item(a)(b)"
// becomes "ItemData". Without such a pair the stem is returned unchanged.
std::string tableClassName(const std::string& stem) {
    static const std::string opens[] = {"(", "\xEF\xBC\x88"};   // ( and （
    static const std::string closes[] = {")", "\xEF\xBC\x89"};  // ) and ）
    size_t first = std::string::npos;
    // npos is the largest size_t, so the minimum picks the earliest bracket found and stays npos
    // if there is none.
    for (const auto& o : opens) first = std::min(first, stem.find(o));
    size_t last = std::string::npos, lastLen = 0;
    for (const auto& c : closes) {
        const size_t p = stem.rfind(c);
        // The length is kept because the full-width bracket takes three bytes in UTF-8 and the
        // ASCII one takes one.
        if (p != std::string::npos && (last == std::string::npos || p > last)) { last = p; lastLen = c.size(); }
    }
    if (first == std::string::npos || last == std::string::npos || last < first) return stem;
    return stem.substr(0, first) + "Data" + stem.substr(last + lastLen);
}

const std::vector<std::string>& rankColourNames() {
    static const std::vector<std::string> names = {"白", "绿", "蓝", "紫", "橙", "红"};
    return names;
}

namespace {

std::string str(const json& row, const char* key) {
    auto it = row.find(key);
    if (it == row.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    // Other values become their JSON text, so a number 3 reads as "3".
    return it->dump();
}

int rankColour(const json& row, const std::string& file) {
    const std::string v = str(row, "color");
    if (v.empty()) return 0;
    const auto& names = rankColourNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (v == names[i] || v == std::to_string(i + 1)) return static_cast<int>(i + 1);
    throw ToolError(file + ": general \"" + str(row, "Name") + "\" has an unknown colour \"" + v + "\"");
}

int integer(const json& row, const char* key) {
    auto it = row.find(key);
    if (it == row.end()) return 0;
    if (it->is_number_integer()) return it->get<int>();
    if (it->is_string()) {
        // Text that does not start with a number, or is out of range, counts as 0; "12a" gives 12.
        try { return std::stoi(it->get<std::string>()); } catch (...) { return 0; }
    }
    return 0;
}

}  // namespace

Tables Tables::load(const std::filesystem::path& dir) {
    std::map<std::string, std::pair<std::string, json>> byClass;  // later file of a class wins
    Tables t;
    for (const auto& file : listFiles(dir, ".json")) {
        const std::string name = u8(file.filename());
        // Drops the five characters of ".json", which listFiles has guaranteed.
        const std::string stem = name.substr(0, name.size() - 5);
        json doc;
        try {
            doc = json::parse(readText(file), nullptr, true, /*ignore_comments=*/true);
        } catch (const json::exception& e) {
            throw ToolError(u8(file) + ": not valid JSON: " + e.what());
        }
        if (!doc.is_array()) throw ToolError(u8(file) + ": a data table must be a list of rows");
        for (const auto& row : doc)
            if (!row.is_object()) throw ToolError(u8(file) + ": every row of a data table must be an object");
        t.files.push_back(file);
        // Files come sorted by name, so that order decides which one replaces another. `files`
        // above still lists both.
        byClass[tableClassName(stem)] = {u8(file), std::move(doc)};
    }
    auto rows = [&](const char* cls) -> std::vector<json> {
        auto it = byClass.find(cls);
        if (it == byClass.end()) return {};
        std::vector<json> out(it->second.second.begin(), it->second.second.end());
        // Rows with equal IDs keep their file order; a missing ID sorts as 0.
        std::stable_sort(out.begin(), out.end(),
                         [](const json& a, const json& b) { return integer(a, "ID") < integer(b, "ID"); });
        return out;
    };
    for (const auto& r : rows("ItemData")) t.items.push_back({str(r, "Name"), str(r, "dropFx")});
    for (const auto& r : rows("RoleData")) {
        RoleRow role{str(r, "Name"), {}};
        if (auto it = r.find("FXs"); it != r.end() && it->is_array())
            for (const auto& fx : *it)
                if (fx.is_string()) role.fxs.push_back(fx.get<std::string>());
        t.roles.push_back(std::move(role));
    }
    // The count check keeps operator[] from adding an empty entry. The path is needed only for
    // colour errors.
    const std::string generalsFile = byClass.count("WujiangData") ? byClass["WujiangData"].first : "";
    for (const auto& r : rows("WujiangData"))
        t.generals.push_back({integer(r, "ID"), str(r, "Name"), str(r, "guojia"), rankColour(r, generalsFile)});
    for (const auto& r : rows("SignData")) t.signs.push_back({str(r, "Icon")});
    return t;
}

}  // namespace tools
