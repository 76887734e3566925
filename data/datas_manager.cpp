/*
 * Defines every setting with its built-in default, overlays the deployment text, and loads the
 * data tables. Init drives this: it collects the table texts in jsonCodes by class name, has them
 * turned into row lists, builds the id and name indexes from those lists, then drops the texts.
 * Rows can therefore be decoded only between the filling and the reset of jsonCodes. Table
 * problems found on the way surface as DataTableError. The last helpers look up reflected fields,
 * order enum values and group linked rows into chains.
 */
#include "data/datas_manager.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

#include "data/refl.h"

#include "platform/core/log.h"
#include "platform/res/assets_dir.h"

// The settings and their built-in defaults, in declaration order.
#define SG_DEFINE_SETTING_(type, name, ...) type DatasManager::name{__VA_ARGS__};
// The same list is expanded again in describeMembers, so a setting added to it is both defined and
// registered. A line without defaults gives empty braces: an empty string, an optional without
// value.
SG_CONFIG_SETTINGS(SG_DEFINE_SETTING_)
#undef SG_DEFINE_SETTING_

// The deployment file of this build (generated from SG_DEPLOYMENT_FILE).
namespace deployment {
extern const std::string_view settings;
}

namespace {

// The file each table text came from, by class name (only during Init).
Dict<std::string, std::string>& tableFiles() {
    static Dict<std::string, std::string> files;
    return files;
}

// Binary mode keeps line endings as they are in the file.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataTableError("无法读取数据表“" + path.filename().string() + "”");
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    // A UTF-8 byte-order mark is not part of the text.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
        text.erase(0, 3);
    return text;
}

// Splits UTF-8 text into its characters (each a substring).
std::vector<std::string_view> characters(std::string_view s) {
    std::vector<std::string_view> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte tells the length: "（" starts with 0xEF and takes 3 bytes. A stray
        // continuation byte counts as 1, so the loop still advances, and the next line stops a
        // cut-off character at the end of the text.
        size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        n = std::min(n, s.size() - i);
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

void DatasManager::describeMembers(refl::ClassBuilder<DatasManager>& b) {
#define SG_REGISTER_SETTING_(type, name, ...) b.field<&DatasManager::name>(#name);
    SG_CONFIG_SETTINGS(SG_REGISTER_SETTING_)
#undef SG_REGISTER_SETTING_
    b.field<&DatasManager::jsonCodes>("jsonCodes")
        .field<&DatasManager::GongshiDatas>("GongshiDatas")
        .field<&DatasManager::GongshiDatasById>("GongshiDatasById")
        .field<&DatasManager::ItemDatas>("ItemDatas")
        .field<&DatasManager::ItemDatasById>("ItemDatasById")
        .field<&DatasManager::ItemDatasByName>("ItemDatasByName")
        .field<&DatasManager::RoleDatas>("RoleDatas")
        .field<&DatasManager::RoleDatasById>("RoleDatasById")
        .field<&DatasManager::RoleDatasByName>("RoleDatasByName")
        .field<&DatasManager::SignDatas>("SignDatas")
        .field<&DatasManager::SignDatasById>("SignDatasById")
        .field<&DatasManager::WujiangDatas>("WujiangDatas")
        .field<&DatasManager::WujiangDatasById>("WujiangDatasById")
        .field<&DatasManager::itemDatasByRate>("itemDatasByRate")
        .field<&DatasManager::roleNames>("roleNames");
}

// Turns a file stem into the class name its rows belong to: "Role(x)" becomes "RoleData". Working
// on whole characters lets the full-width parentheses match as well as the ASCII ones.
std::string DatasManager::tableClassName(std::string_view resourceName) {
    const auto chars = characters(resourceName);
    auto opening = [](std::string_view c) { return c == "(" || c == "（"; };
    auto closing = [](std::string_view c) { return c == ")" || c == "）"; };
    std::string out;
    size_t i = 0;
    while (i < chars.size()) {
        // From an opening parenthesis to the last closing one of the line, with
        // at least one character between them.
        size_t close = 0;
        // The scan keeps the last match, so "Role(a)(b)" also gives "RoleData", while "Role()"
        // stays unchanged. A match lies at index 2 or later, which leaves 0 free to mean none.
        if (opening(chars[i]))
            for (size_t k = i + 1; k < chars.size() && chars[k] != "\n"; ++k)
                if (k >= i + 2 && closing(chars[k])) close = k;
        if (close) {
            out += "Data";
            i = close + 1;
        } else {
            out += chars[i];
            ++i;
        }
    }
    return out;
}

void DatasManager::applyDeployment() {
    static bool applied = false;
    if (applied) return;
    // Set before the attempt, so a later call returns at once even when this one throws.
    applied = true;
    try {
        JSON::FillStatic(staticType(), deployment::settings, nullptr, DecodeOption::DecodeFields,
                         BindingFlags::Static | BindingFlags::Public);
    } catch (const std::exception& e) {
        throw DataTableError(std::string("部署配置读取失败：") + e.what());
    }
}

void DatasManager::Init() {
    applyDeployment();
    jsonCodes.emplace();
    tableFiles().clear();
    const auto folder = platform::AssetsDir::folder("datas");
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        // A missing folder is logged, not thrown: loading goes on with no texts.
        platform::Log::error("木有数据目录：" + folder.string() + "\n");
    } else {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
            const auto ext = e.path().extension();
            if (e.is_regular_file(ec) && (ext == ".json" || ext == ".txt")) files.push_back(e.path());
        }
        // Directory iteration has no specified order; sorting makes it repeatable which file wins.
        // Of "Role(a).json" and "Role(b).json", both "RoleData", the second is kept.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            // Two files of one class: the later one wins.
            const std::string key = tableClassName(f.stem().string());
            jsonCodes->set(key, readText(f));
            tableFiles().set(key, f.filename().string());
        }
    }

    GongshiDatas = gets<GongshiData>();
    GongshiDatasById = getsById(GongshiDatas);
    ItemDatas = gets<ItemData>();
    ItemDatasById = getsById(ItemDatas);
    ItemDatasByName = getsByName(ItemDatas);
    RoleDatas = gets<RoleData>();
    RoleDatasById = getsById(RoleDatas);
    RoleDatasByName = getsByName(RoleDatas);
    SignDatas = gets<SignData>();
    SignDatasById = getsById(SignDatas);
    WujiangDatas = gets<WujiangData>();
    WujiangDatasById = getsById(WujiangDatas);

    // From here on decodeRows returns without touching its rows, so this must stay below the last
    // table load.
    jsonCodes.reset();
    tableFiles().clear();

    itemDatasByRate.clear();
    // An item with Rate 3 is entered three times and one with Rate 0 or less not at all, so a
    // uniform pick from this list is weighted by Rate. Clearing first keeps a repeated Init from
    // adding up the weights.
    for (const auto& item : ItemDatas)
        for (int32_t i = 0; i < item->Rate; ++i) itemDatasByRate.push_back(item);
    roleNames.clear();
    for (const auto& role : RoleDatas) roleNames.push_back(role->Name);
}

// Fills the list behind `rows`, whose element type is known only through `listType`. A class
// without a text leaves the list as it was and is no error.
void DatasManager::decodeRows(const std::string& className, const TypeInfo& listType, void* rows) {
    if (!jsonCodes) return;
    const std::string* text = jsonCodes->find(className);
    if (!text) return;
    const std::string* file = tableFiles().find(className);
    const std::string name = file ? *file : className;
    bool present;
    try {
        present = JSON::decodeSlot(listType, rows, *text, nullptr, DecodeOption::DecodeFields, BindingFlags::Default);
    } catch (const JsonError& e) {
        throw DataTableError("数据表“" + name + "”格式错误（offset=" + std::to_string(e.offset) + "）：" + e.what());
    }
    if (!present)
        throw DataTableError("数据表“" + name + "”不是 JSON 列表（空表也要写成 []）");
    const size_t n = listType.ops.size(rows);
    // A list can decode and still hold entries without an object. The reported number is the
    // position in the list counted from 1, not a line of the file.
    for (size_t i = 0; i < n; ++i)
        if (!listType.element->ops.getObject(listType.ops.at(rows, i)))
            throw DataTableError("数据表“" + name + "”第 " + std::to_string(i + 1) + " 行不是对象");
}

// Both name and type must match. Types are compared by address, so `valueType` has to be the
// registered description itself, not a copy.
const MemberInfo& DatasManager::field(const TypeInfo& type, const std::string& name, const TypeInfo& valueType) {
    for (const MemberInfo* m : Refl::GetFields(type, BindingFlags::Default, true))
        if (m->Name == name && m->type == &valueType) return *m;
    throw std::invalid_argument("木有" + valueType.fullName + "字段：" + type.fullName + "." + name + "\n");
}

std::vector<int64_t> DatasManager::enumValuesInOrder(const TypeInfo& e) {
    std::vector<int64_t> values;
    // Enumerators sharing a value count once: 2, 1, 2 gives 1, 2.
    for (const auto& v : e.enumValues)
        if (std::find(values.begin(), values.end(), v.value) == values.end()) values.push_back(v.value);
    std::stable_sort(values.begin(), values.end());
    return values;
}

// Groups rows into chains of row indexes, following each row's next id. Ids 3, 1, 2 with nexts 0,
// 2, 3 give one chain {1, 2, 0}. `nexts` needs an entry for each id, and ids must be positive,
// since 0 or less means no link.
std::vector<std::vector<size_t>> DatasManager::chainIndexes(const std::vector<int32_t>& ids,
                                                            const std::vector<int32_t>& nexts) {
    const size_t n = ids.size();
    std::unordered_map<int32_t, size_t> firstOf;
    // try_emplace keeps the first row of a repeated id, so links lead to that one.
    for (size_t i = 0; i < n; ++i) firstOf.try_emplace(ids[i], i);
    auto position = [&](int32_t id) -> std::optional<size_t> {
        auto it = firstOf.find(id);
        return it == firstOf.end() ? std::nullopt : std::optional<size_t>(it->second);
    };
    // Holds the id of the row pointing here, 0 for none. When several rows point to one, the last
    // of them is remembered.
    std::vector<int32_t> pred(n, 0);
    for (size_t i = 0; i < n; ++i)
        if (nexts[i] > 0)
            if (auto j = position(nexts[i])) pred[*j] = ids[i];

    std::set<int32_t> done;
    std::vector<std::vector<size_t>> chains;
    for (size_t r = 0; r < n; ++r) {
        if (done.count(ids[r])) continue;
        // Back to the head of the chain (a cycle stops the walk after n steps).
        size_t head = r;
        // With ids 1, 2 and nexts 2, 1 the walk goes round once and stops back at row 0, giving
        // the chain {0, 1}.
        for (size_t steps = 0; pred[head] > 0 && steps < n; ++steps) {
            auto p = position(pred[head]);
            if (!p || done.count(ids[*p])) break;
            head = *p;
        }
        std::vector<size_t>& chain = chains.emplace_back();
        for (size_t pos = head;;) {
            chain.push_back(pos);
            done.insert(ids[pos]);
            if (nexts[pos] <= 0) break;
            auto next = position(nexts[pos]);
            // An unknown next id ends the chain, as does a row already placed. That closes cycles
            // and gives a shared tail to one chain only: ids 1, 2, 3 with nexts 3, 3, 0 yield {0,
            // 2} and {1}.
            if (!next || done.count(ids[*next])) break;
            pos = *next;
        }
    }
    return chains;
}
