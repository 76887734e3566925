/*
 * Checks DatasManager against the tables in the source tree, against small tables written to a
 * temporary folder, and against rows built in memory for the index functions, then checks its
 * static settings. AssetsDir and the loaded tables are shared by the whole process: a test first
 * points AssetsDir at a folder, then calls Init, then reads the tables. Tests that move AssetsDir
 * put it back, but the rows they loaded stay until the next Init, so RealTables loads its own
 * before its first test.
 */
#include "data/datas_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "data/refl.h"
#include "platform/res/assets_dir.h"
#include "tests/support/log_capture.h"

using platform::AssetsDir;

namespace {

// A folder of table files for one test.
struct TableFolder {
    std::filesystem::path root;
    TableFolder() {
        // The process id keeps parallel runs apart and the test name keeps tests apart.
        // current_test_info() is null outside a running test, so a TableFolder can only be made
        // inside one.
        root = std::filesystem::temp_directory_path() /
               ("sg-tables-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Two folders made in turn by one test share a path, and a run that was killed may have
        // left files there; either would add tables this test did not write.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "datas");
        // AssetsDir gets the root, while the table files go into its "datas" subfolder.
        AssetsDir::set(root);
    }
    // Only the files and the path are undone here. DatasManager still holds the rows read from
    // this folder.
    ~TableFolder() {
        std::filesystem::remove_all(root);
        AssetsDir::set(SG_SOURCE_DIR "/assets");
    }
    void write(const std::string& name, const std::string& text) const {
        // Binary mode keeps line ends and a byte order mark exactly as given. The temporary stream
        // closes at the end of the statement, so the file is complete before Init reads it.
        std::ofstream(root / "datas" / name, std::ios::binary) << text;
    }
};

struct RealTables : ::testing::Test {
    // Runs once for the suite, not once per test, so the tests below must leave the loaded tables
    // unchanged.
    static void SetUpTestSuite() {
        AssetsDir::set(SG_SOURCE_DIR "/assets");
        DatasManager::Init();
    }
};

// Turns an exception into its message for comparing. When nothing is thrown the marker text makes
// the comparison fail readably.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

// ---- The game's own tables

TEST_F(RealTables, PrizeItemsHoldTheNineKindsInRulesOrder) {
    const auto& items = DatasManager::ItemDatas;
    std::vector<std::string> names;
    for (const auto& i : items) names.push_back(i->Name);
    // A set ignores order and hides duplicates, which is why the row count is checked as well.
    // That check also guards the indexing of rows 0 to 2.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"金币", "钻石", "宝箱10", "宝箱20", "宝箱50", "如意", "炸弹", "令牌", "葫芦"}));
    ASSERT_EQ(items.size(), 9u);
    // The rules popup shows row 0 as "宝箱" and skips rows 1 and 2: the chests.
    EXPECT_EQ(names[0], "宝箱10");
    // Compared as a set because either order of these two rows is accepted.
    EXPECT_EQ(std::set<std::string>({names[1], names[2]}), (std::set<std::string>{"宝箱20", "宝箱50"}));
    const std::regex chest("^宝箱(\\d+)$");
    for (const auto& i : items) {
        SCOPED_TRACE(i->Name);
        EXPECT_FALSE(i->Desc.empty());
        EXPECT_FALSE(i->dropFx.empty());
        if (i->Name == "金币") {
            EXPECT_EQ(i->Rate, 0) << "coins never drop at random";
        } else {
            EXPECT_GT(i->Rate, 0);
        }
        // rfind from position 0 can match only at the start, so this is a prefix test. A chest
        // name must then be the prefix and digits alone: "宝箱10" passes, "宝箱" does not.
        if (i->Name.rfind("宝箱", 0) == 0) {
            EXPECT_TRUE(std::regex_match(i->Name, chest));
        }
    }
    EXPECT_EQ(DatasManager::ItemDatasByName.at("炸弹")->Name, "炸弹");
    size_t total = 0;
    // itemDatasByRate repeats an item once per point of Rate, so its length is the sum of the
    // rates. Clamping comes before the cast because a negative Rate would turn into a huge size_t.
    for (const auto& i : items) total += static_cast<size_t>(std::max(i->Rate, 0));
    EXPECT_EQ(DatasManager::itemDatasByRate.size(), total);
}

TEST_F(RealTables, RolesSignInDaysAndGeneralsAreComplete) {
    ASSERT_GE(DatasManager::RoleDatas.size(), 12u);
    EXPECT_EQ(DatasManager::roleNames.size(), DatasManager::RoleDatas.size());
    for (const auto& r : DatasManager::RoleDatas) {
        SCOPED_TRACE(r->Name);
        EXPECT_GT(r->HP, 0);
        EXPECT_GT(r->Fall, 0);
        EXPECT_FALSE(r->FXs.empty());
    }
    // Stops the test here if a day is missing, since the loop below indexes up to 6.
    ASSERT_EQ(DatasManager::SignDatas.size(), 7u);
    // Strictly greater: two days with equal coins fail.
    for (size_t i = 1; i < 7; ++i) EXPECT_GT(DatasManager::SignDatas[i]->Coins, DatasManager::SignDatas[i - 1]->Coins);

    const auto& ws = DatasManager::WujiangDatas;
    ASSERT_GE(ws.size(), 40u);
    std::set<std::string> kingdoms, names;
    std::set<WujiangColor> colors;
    for (const auto& w : ws) {
        SCOPED_TRACE(w->Name);
        kingdoms.insert(w->guojia);
        colors.insert(w->color);
        names.insert(w->Name);
        EXPECT_GT(w->zhandouli, 0);
        EXPECT_GT(w->costScore, 0);
        EXPECT_FALSE(w->desc.empty());
    }
    EXPECT_EQ(kingdoms, (std::set<std::string>{"魏", "蜀", "吴", "群"}));
    EXPECT_EQ(colors.size(), 6u);
    // The set drops repeats, so equal sizes mean that no two generals share a name.
    EXPECT_EQ(names.size(), ws.size());
    // A strict comparison of neighbours proves both that the rows are sorted and that no ID occurs
    // twice.
    for (size_t i = 1; i < ws.size(); ++i) EXPECT_LT(ws[i - 1]->ID, ws[i]->ID);
}

TEST_F(RealTables, EveryRecordSurvivesEncodeDecodeAndDeepCopy) {
    // Compares encoded texts, so the record types need no equality operator. The ASSERT returns
    // from the lambda only: a failure skips the rest of one table and the following tables are
    // still tried.
    auto roundTrip = [](const auto& rows) {
        for (const auto& row : rows) {
            const std::string text = JSON::Encode(*row);
            auto back = JSON::Decode<typename std::decay_t<decltype(*row)>>(text);
            ASSERT_TRUE(back);
            EXPECT_EQ(JSON::Encode(*back), text);
            EXPECT_EQ(JSON::Encode(*JSON::DeepCopy(row)), text);
        }
        // The whole table goes through once more as a single list, which also exercises the
        // container around the records.
        const std::string all = JSON::Encode(rows);
        EXPECT_EQ(JSON::Encode(*JSON::Decode<std::decay_t<decltype(rows)>>(all)), all);
    };
    roundTrip(DatasManager::GongshiDatas);
    roundTrip(DatasManager::ItemDatas);
    roundTrip(DatasManager::RoleDatas);
    roundTrip(DatasManager::SignDatas);
    roundTrip(DatasManager::WujiangDatas);
}

TEST_F(RealTables, TheRawTextsAreReleasedAfterInit) { EXPECT_FALSE(DatasManager::jsonCodes); }

// ---- Loading rules

TEST(DataTables, ResourceNamesMapToClassNames) {
    // A non-empty bracketed part is replaced, where it stands, by "Data", hence "(x)Sign" becomes
    // "DataSign". Half and full width brackets may be mixed, and the two pairs of "Role(a)(b)"
    // give one "Data". Empty, unclosed or reversed brackets leave the name as it is.
    const struct {
        const char* name;
        const char* cls;
    } cases[] = {
        {"Item(道具)", "ItemData"}, {"Item（道具表）", "ItemData"}, {"Item（道具)", "ItemData"},
        {"Item", "Item"},           {"Item()", "Item()"},           {"Role(a)(b)", "RoleData"},
        {"(x)Sign", "DataSign"},    {"Wujiang(", "Wujiang("},       {"Gongshi)(x", "Gongshi)(x"},
    };
    for (const auto& c : cases) EXPECT_EQ(DatasManager::tableClassName(c.name), c.cls) << c.name;
}

TEST(DataTables, RowsAreSortedByIdAndIndexed) {
    TableFolder f;
    // IDs are out of order so that sorting shows, and the rates cover a positive, a zero and a
    // negative value.
    f.write("Item(a).json", R"([{"ID": 3, "Name": "c", "Rate": 1}, {"ID": 1, "Name": "a", "Rate": 3},
                               {"ID": 2, "Name": "b", "Rate": 0}, {"ID": 4, "Name": "d", "Rate": -2}])");
    // Covers a byte order mark, the .txt ending, full width brackets and a key the class does not
    // have. The literal is not raw because the mark is written with \x escapes.
    f.write("Role（b）.txt", "\xEF\xBB\xBF[{\"ID\": 1, \"Name\": \"x\", \"FXs\": [\"刀砍\"], \"extra\": 1}]");
    // A file that is not a table may lie in the folder without stopping the load.
    f.write("notes.md", "not a table");
    DatasManager::Init();
    std::vector<int32_t> ids;
    for (const auto& i : DatasManager::ItemDatas) ids.push_back(i->ID);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4}));
    std::vector<std::string> byRate;
    for (const auto& i : DatasManager::itemDatasByRate) byRate.push_back(i->Name);
    // Rate 3 gives "a" three entries and Rate 1 gives "c" one, while 0 and -2 give none. "a" comes
    // first although the file lists "c" first, so the index follows the sorted rows.
    EXPECT_EQ(byRate, (std::vector<std::string>{"a", "a", "a", "c"}));
    EXPECT_EQ(DatasManager::ItemDatasById.at(2)->Name, "b");
    EXPECT_EQ(DatasManager::ItemDatasByName.at("b")->ID, 2);
    ASSERT_EQ(DatasManager::RoleDatas.size(), 1u);
    EXPECT_EQ(DatasManager::RoleDatas[0]->FXs, (std::vector<std::string>{"刀砍"}));
    EXPECT_TRUE(DatasManager::SignDatas.empty()) << "a missing table is an empty table";
    EXPECT_TRUE(DatasManager::SignDatasById.empty());
    EXPECT_EQ(errorOf([] { DatasManager::ItemDatasByName.at("金币"); }),
              "The given key（金币） was not present in the dictionary.");
}

TEST(DataTables, ABrokenTableStopsStartUpNamingTheFileAndOffset) {
    // Offsets count characters from 0, not bytes: in the second case the q stands at 23, where a
    // byte count would give 27. In the first case the missing comma before "Rate" is accepted and
    // the missing colon is the error. A text cut short reports its length, 9 in the third case,
    // and row numbers in messages start at 1.
    const struct {
        const char* text;
        const char* expect;
    } cases[] = {
        {R"([{"ID": 1, "Name": "a" "Rate" 2}])", "“Item(道具).json”格式错误（offset=30）：格式错误，cArr[30] = 2"},
        {R"([{"ID": 1, "Name": "中文\q"}])", "“Item(道具).json”格式错误（offset=23）：不合法的转义字符“\\q”"},
        {R"([{"ID": 1)", "“Item(道具).json”格式错误（offset=9）"},
        {"", "“Item(道具).json”不是 JSON 列表"},
        {"  \n ", "“Item(道具).json”不是 JSON 列表"},
        {R"({"ID": 1})", "“Item(道具).json”不是 JSON 列表"},
        {R"([{"ID": 1}, 5])", "“Item(道具).json”第 2 行不是对象"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Made inside the loop so that each case starts with an empty folder.
        TableFolder f;
        f.write("Item(道具).json", c.text);
        try {
            DatasManager::Init();
            // Unlike FAIL, this does not return, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const DataTableError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
    }
}

TEST(DataTables, AMissingFolderLeavesEveryTableEmpty) {
    AssetsDir::set("/nonexistent/sanguo");
    LogCapture log;
    // A missing folder is logged, not thrown, and rows loaded by an earlier test must be gone
    // afterwards.
    DatasManager::Init();
    EXPECT_TRUE(DatasManager::ItemDatas.empty());
    EXPECT_TRUE(log.contains("木有数据目录："));
    AssetsDir::set(SG_SOURCE_DIR "/assets");
}

// ---- Generic indexes

namespace {
enum class Kind : int32_t { 甲 = 1, 乙 = 2, 丙 = 3 };
SG_ENUM(Kind, 甲, 乙, 丙)

class Linked : public Data {
public:
    int32_t next = 0;
    int32_t group = 0;
    std::string tag;
    // getsByType and getsByTypeName are called without a field name; this is the member whose
    // values they group by.
    Kind Type = Kind::甲;
    SG_REFLECT(Linked, Data, next, group, tag, Type)
};

// Keeps the given order, which the chain tests depend on. The pair {3, 1} makes a row with ID 3
// and Name "n3" whose next is 1.
DatasManager::Rows<Linked> linked(std::initializer_list<std::pair<int32_t, int32_t>> idNext) {
    DatasManager::Rows<Linked> rows;
    for (auto [id, next] : idNext) {
        auto r = std::make_shared<Linked>();
        r->ID = id;
        r->next = next;
        r->Name = "n" + std::to_string(id);
        rows.push_back(r);
    }
    return rows;
}

// Reduces rows to their IDs so that a failed comparison prints numbers instead of pointers.
std::vector<std::vector<int32_t>> chainIds(const std::vector<DatasManager::Rows<Linked>>& chains) {
    std::vector<std::vector<int32_t>> out;
    for (const auto& c : chains) {
        auto& ids = out.emplace_back();
        for (const auto& r : c) ids.push_back(r->ID);
    }
    return out;
}
}  // namespace

TEST(DataIndexes, ChainsFollowTheNextField) {
    using Chains = std::vector<std::vector<int32_t>>;
    EXPECT_EQ(chainIds(DatasManager::getsByNext("next", linked({{1, 2}, {2, 0}, {3, 4}, {4, 0}}))), (Chains{{1, 2}, {3, 4}}));
    // A chain starts at a row that no other row points to: row 2 is listed first, but 1 points to
    // it, so the chain is 1, 2.
    EXPECT_EQ(chainIds(DatasManager::getsByNext("next", linked({{2, 0}, {1, 2}}))), (Chains{{1, 2}}));
    EXPECT_EQ(chainIds(DatasManager::getsByNext("next", linked({{5, 0}, {3, 1}, {1, 5}}))), (Chains{{3, 1, 5}}));
    // Data the operation does not accept ends a chain instead of looping or failing.
    EXPECT_EQ(chainIds(DatasManager::getsByNext("next", linked({{1, 2}, {2, 1}}))), (Chains{{1, 2}}));
    EXPECT_EQ(chainIds(DatasManager::getsByNext("next", linked({{1, 9}, {2, 2}}))), (Chains{{1}, {2}}));
    EXPECT_THROW(DatasManager::getsByNext("nope", linked({{1, 0}})), std::invalid_argument);
}

TEST(DataIndexes, GroupsByFieldsAndTypes) {
    auto rows = linked({{1, 0}, {2, 0}, {3, 0}});
    rows[0]->group = 7;
    rows[1]->group = 5;
    rows[2]->group = 7;
    rows[0]->tag = "x";
    rows[2]->Type = Kind::丙;
    const auto byGroup = DatasManager::getsByIntKey("group", rows);
    // Groups appear in the order their key is first met, not sorted.
    EXPECT_EQ(byGroup.keys(), (std::vector<int32_t>{7, 5}));
    EXPECT_EQ(byGroup.at(7).size(), 2u);
    EXPECT_EQ(DatasManager::getsByStrKey("tag", rows).at("").size(), 2u);
    const auto byType = DatasManager::getsByType<Kind>(rows);
    // Here the keys come from the enumeration, not from the rows, so 乙 has an empty group and
    // looking it up does not throw.
    EXPECT_EQ(byType.keys(), (std::vector<Kind>{Kind::甲, Kind::乙, Kind::丙}));
    EXPECT_EQ(byType.at(Kind::甲).size(), 2u);
    EXPECT_TRUE(byType.at(Kind::乙).empty());
    EXPECT_EQ(DatasManager::getsByTypeName<Kind>(rows).at(Kind::丙).at("n3")->ID, 3);
    // 9 is no enumerator, so no group was prepared for it and the lookup fails instead of adding
    // one.
    rows[1]->Type = static_cast<Kind>(9);
    EXPECT_EQ(errorOf([&] { DatasManager::getsByType<Kind>(rows); }),
              "The given key（9） was not present in the dictionary.");
    // tag exists but holds text; the int32 index refuses it and names the class and the field.
    EXPECT_EQ(errorOf([&] { DatasManager::getsByIntKey("tag", rows); }), "木有int32字段：Linked.tag\n");
}

// ---- Configuration

TEST(Configuration, Holds262SettingsInDeclarationOrder) {
    const auto fields = Refl::GetFields(DatasManager::staticType(), BindingFlags::Static | BindingFlags::Public, true);
    // Strictly more than 262, because index 262 is read below. Adding, removing or moving a
    // setting means updating the counts and indexes of this test.
    ASSERT_GT(fields.size(), 262u);
    EXPECT_EQ(fields.front()->Name, "系统配置版本");
    EXPECT_EQ(fields[261]->Name, "OPPO横幅广告CD");
    EXPECT_EQ(fields[262]->Name, "jsonCodes") << "the table fields follow the settings";
    std::set<std::string> names;
    for (size_t i = 0; i < 262; ++i) names.insert(fields[i]->Name);
    EXPECT_EQ(names.size(), 262u);
}

TEST(Configuration, TheSettingsTheGameReads) {
    EXPECT_EQ(DatasManager::初始金币, 88);
    EXPECT_EQ(DatasManager::初始积分, 0);
    EXPECT_EQ(DatasManager::积分抽奖范围, (std::vector<int32_t>{100, 150, 200, 250}));
    const std::regex hex14("^[0-9a-f]{14}$");
    EXPECT_TRUE(std::regex_match(DatasManager::穿山甲Banner广告ID安卓, hex14));
    EXPECT_TRUE(std::regex_match(DatasManager::穿山甲插屏广告ID安卓, hex14));
    EXPECT_TRUE(std::regex_match(DatasManager::穿山甲视频广告ID安卓, hex14));
    EXPECT_EQ(DatasManager::系统配置版本, "20211026115130");
    EXPECT_EQ(DatasManager::胜利视频倍数.size(), 39u);
    EXPECT_EQ(DatasManager::重力加速度, (std::vector<float>{0, -20, 0}));
    ASSERT_EQ(DatasManager::分享们b.size(), 1u);
    EXPECT_EQ(DatasManager::分享们b[0]->query, "id=1");
    EXPECT_FALSE(DatasManager::分享们b[0]->subTitle);
    // The placeholder is stored unexpanded.
    EXPECT_EQ(DatasManager::邀请好友分享->query, "openId=${openId}");
    EXPECT_FALSE(DatasManager::分享们a);
    EXPECT_FALSE(DatasManager::抖音分享);
    EXPECT_EQ(DatasManager::JP, (std::vector<std::string>{"^ja", "^jp"}));
    EXPECT_EQ(DatasManager::防屏蔽编号, 8888);
}

TEST(Configuration, ASettingsTextOverridesNamedSettings) {
    // What a deployment file does at start-up, shown on a copy of the settings.
    const std::string before = JSON::EncodeStatic(DatasManager::staticType());
    const std::string banner = DatasManager::穿山甲Banner广告ID安卓;
    JSON::FillStatic(DatasManager::staticType(), R"({"穿山甲Banner广告ID安卓": "0123456789abcd"})");
    EXPECT_EQ(DatasManager::穿山甲Banner广告ID安卓, "0123456789abcd");
    // The fill wrote to the static members themselves, which later tests share, so the value has
    // to be put back.
    DatasManager::穿山甲Banner广告ID安卓 = banner;
    EXPECT_EQ(JSON::EncodeStatic(DatasManager::staticType()), before);
}
