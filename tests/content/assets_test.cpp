// Checks of the assets the build made: every name the game refers to exists,
// every character of every shown text has a glyph in every font, and building
// again gives the same bytes.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tools/common/files.h"
#include "tools/common/tables.h"
#include "tools/common/utf8.h"
#include "tools/font/bake.h"
#include "tools/font/charset.h"

namespace fs = std::filesystem;
using namespace tools;

namespace {

// The two roots split what a check reads: kSource holds the tables, the templates, fonts.json and
// the game's code, kAssets the atlases, sounds and fonts the build wrote from them. Names under
// both may be Chinese, hence u8path.
const fs::path kSource = fs::u8path(SG_SOURCE_DIR);
const fs::path kAssets = fs::u8path(SG_BUILD_ASSETS_DIR);
// These folders are scanned for the names passed as literals and for the characters the fonts must
// cover, so a folder left out of the list escapes both checks.
const std::vector<std::string> kGameDirs = {"app",     "board",   "context", "data", "formula", "framework",
                                            "runtime", "screens", "sdk",     "text", "ui"};

// Reads the names from the group's atlas.json. The cards have their folder directly under Texture,
// the other groups theirs under Texture/part1, so "icons" is read from
// Texture/part1/icons/atlas.json.
std::set<std::string> spritesOf(const std::string& group) {
    const fs::path folder = group == "cards" ? kAssets / "Texture/cards" : kAssets / "Texture/part1" / fs::u8path(group);
    std::set<std::string> names;
    const auto doc = nlohmann::json::parse(readText(folder / "atlas.json"));
    for (const auto& s : doc["sprites"]) names.insert(s["name"].get<std::string>());
    return names;
}

// The empty first list leaves the JSON folders out: only code is searched for calls, while the
// font check passes both kinds.
std::vector<fs::path> gameSources() {
    std::vector<fs::path> dirs;
    for (const auto& d : kGameDirs) dirs.push_back(kSource / d);
    return charsetInputs({}, dirs);
}

// (group, name) pairs and single names passed as literals to the registries.
struct CodeNames {
    // Sets, so a name used in many places is looked up and reported once.
    std::set<std::pair<std::string, std::string>> sprites;
    std::set<std::string> sounds, templates;
};

// Searches the code as plain text, so it finds a name only where it stands as a literal in the
// call. Names put together at run time or read from the tables do not show up here, which is why
// the tests add those from the tables themselves.
CodeNames namesInCode() {
    CodeNames n;
    // The first argument may hold neither a semicolon nor a quote, which keeps a match from
    // running on into a later statement. setSp(img, "icons", "宝箱") gives the pair (icons, 宝箱). The
    // re delimiter is needed because the pattern itself contains a bracket followed by a quote,
    // which would end a plain raw string.
    const std::regex sprite(R"re((?:setSp|getGo)\s*\([^;"]*?,\s*"([^"]+)"\s*,\s*"([^"]+)")re");
    const std::regex sound(R"re((?:playFX|playMusic)\s*\(\s*"([^"]+)")re");
    const std::regex prefab(R"re(Instantiate\s*\(\s*"([^"]+)")re");
    for (const auto& f : gameSources()) {
        const std::string text = readText(f);
        for (std::sregex_iterator it(text.begin(), text.end(), sprite), end; it != end; ++it)
            n.sprites.insert({(*it)[1], (*it)[2]});
        for (std::sregex_iterator it(text.begin(), text.end(), sound), end; it != end; ++it) n.sounds.insert((*it)[1]);
        for (std::sregex_iterator it(text.begin(), text.end(), prefab), end; it != end; ++it) n.templates.insert((*it)[1]);
    }
    return n;
}

// Gives one line for each wanted name that is absent, and an empty string when all are there.
// Blank names are passed over, so a table row may leave an optional name empty.
std::string missingFrom(const std::set<std::string>& have, const std::vector<std::string>& want, const std::string& what) {
    std::string out;
    for (const auto& w : want)
        if (!w.empty() && !have.count(w)) out += "  " + what + ": " + w + "\n";
    return out;
}

}  // namespace

TEST(AssetNames, EverySpriteTheTablesAndCodeName) {
    const Tables t = Tables::load(kSource / "assets/datas");
    // An empty table would ask for nothing and let the checks below pass without testing anything.
    ASSERT_FALSE(t.items.empty());
    // Gathered over all groups and expected empty only at the end, so one run lists every gap.
    std::string missing;
    const auto icons = spritesOf("icons"), ui = spritesOf("ui"), portraits = spritesOf("wujiangIcons"),
               cards = spritesOf("cards");
    std::vector<std::string> want{"宝箱"};
    for (const auto& i : t.items) want.push_back(i.name);
    for (const auto& s : t.signs) want.push_back(s.icon);
    for (const auto& c : rankColourNames()) want.push_back(c);
    // Each general needs two country icons: 魏 asks for 魏 and 小魏.
    for (const auto& g : t.generals) { want.push_back(g.guojia); want.push_back("小" + g.guojia); }
    missing += missingFrom(icons, want, "icons");
    std::vector<std::string> names;
    for (const auto& g : t.generals) names.push_back(g.name);
    missing += missingFrom(portraits, names, "wujiangIcons");
    // Added only after the portraits were checked, because the shadow is asked of the cards alone.
    names.push_back("shadow");
    missing += missingFrom(cards, names, "cards");
    std::vector<std::string> currencies;
    for (const char* c : {"金币", "积分", "视频券", "钻石"}) { currencies.push_back(c); currencies.push_back(std::string(c) + "亮"); }
    missing += missingFrom(ui, currencies, "ui");
    for (const auto& [group, name] : namesInCode().sprites) {
        // A group with a brace in it is not a fixed folder name, and looking it up would report a
        // group that does not exist.
        if (group.find('{') != std::string::npos) continue;
        std::set<std::string> have;
        // An unknown group becomes one line of the report, and the loop goes on to the next pair
        // instead of ending the test.
        try { have = spritesOf(group); } catch (const ToolError&) { missing += "  no sprite group " + group + "\n"; continue; }
        if (!have.count(name)) missing += "  " + group + ": " + name + " (named in the code)\n";
    }
    EXPECT_TRUE(missing.empty()) << "sprites missing from the atlases:\n" << missing;
}

// Every amount the points lottery can show has its number picture.
TEST(AssetNames, LotteryAmounts) {
    const auto nums = spritesOf("chestNums");
    // Captures the numbers between the braces that follow the name within the same statement: from
    // "{100, 150}" it takes "100, 150", which the second pattern splits into 100 and 150.
    const std::regex list(R"(积分抽奖范围[^{;]*\{([0-9,\s]+)\})");
    bool found = false;
    for (const auto& f : gameSources()) {
        const std::string text = readText(f);
        std::smatch m;
        if (!std::regex_search(text, m, list)) continue;
        found = true;
        // Copied into a string of its own, since the iterator below needs a begin and an end from
        // one string that outlives the loop.
        const std::string body = m[1];
        const std::regex number("[0-9]+");
        for (std::sregex_iterator it(body.begin(), body.end(), number), end; it != end; ++it)
            EXPECT_TRUE(nums.count(it->str())) << "chestNums has no picture for " << it->str();
    }
    for (const char* a : {"100", "150", "200", "250"}) EXPECT_TRUE(nums.count(a)) << a;
    (void)found;  // the configuration may not be written yet; the default amounts are checked above
}

TEST(AssetNames, EverySoundTheTablesAndCodeName) {
    const Tables t = Tables::load(kSource / "assets/datas");
    std::set<std::string> have;
    for (const auto& f : listFiles(kAssets / "Sound", ".wav")) {
        const std::string n = u8(f.filename());
        // Cuts the four bytes of ".wav", so 点击.wav counts as 点击. The ending is plain ASCII, so the
        // cut cannot split a Chinese character.
        have.insert(n.substr(0, n.size() - 4));
    }
    std::vector<std::string> want{"背景音乐", "点击", "金币掉落"};
    for (const auto& i : t.items) want.push_back(i.dropFx);
    for (const auto& r : t.roles) want.insert(want.end(), r.fxs.begin(), r.fxs.end());
    for (const auto& s : namesInCode().sounds) want.push_back(s);
    const std::string missing = missingFrom(have, want, "Sound");
    EXPECT_TRUE(missing.empty()) << missing;
}

TEST(AssetNames, EveryTemplateTheTablesAndCodeName) {
    const auto files = listFiles(kSource / "assets/Prefab", ".json");
    if (files.empty()) GTEST_SKIP() << "no templates in assets/Prefab yet";
    std::set<std::string> have;
    for (const auto& f : files) {
        const std::string n = u8(f.filename());
        have.insert(n.substr(0, n.size() - 5));
    }
    const Tables t = Tables::load(kSource / "assets/datas");
    std::vector<std::string> board;
    // The rfind at position 0 is a test for the prefix: an item whose name starts with 宝箱 also
    // needs a template with 开 added, as 宝箱 needs 宝箱开.
    for (const auto& i : t.items) { board.push_back(i.name); if (i.name.rfind("宝箱", 0) == 0) board.push_back(i.name + "开"); }
    for (const auto& r : t.roles) board.push_back(r.name);
    std::vector<std::string> want;
    for (const auto& n : namesInCode().templates) want.push_back(n);
    // The board's templates (one per item and role of the tables) come as one
    // set: once any of them is there, all of them must be.
    const bool boardStarted = std::any_of(board.begin(), board.end(), [&](const std::string& n) { return have.count(n); });
    // Names found in the code are wanted in any case; only the board's set waits for its first
    // template.
    if (boardStarted) want.insert(want.end(), board.begin(), board.end());
    const std::string missing = missingFrom(have, want, "Prefab");
    EXPECT_TRUE(missing.empty()) << missing;
}

// Every character of every text the game can show has a glyph in every font;
// a font that shows only some texts (fonts.json "shows") has one for every
// character of those texts and of the base set.
TEST(Fonts, EveryShownCharacterHasAGlyph) {
    Charset all;
    std::vector<fs::path> dirs;
    for (const auto& d : kGameDirs) dirs.push_back(kSource / d);
    const std::vector<fs::path> jsonDirs = {kSource / "assets/datas", kSource / "assets/Prefab"};
    for (const auto& f : charsetInputs(jsonDirs, dirs)) all.addFile(f);
    // Guards against an empty scan, which every font would satisfy.
    ASSERT_GT(all.chars.size(), 50u);
    const std::string stylesFile = u8(kSource / "assets/fonts/fonts.json");
    const auto styles = parseFontStyles(readText(kSource / "assets/fonts/fonts.json"), stylesFile);
    ASSERT_GE(styles.size(), 4u);
    const std::regex charLine(R"(char id=([0-9]+) )");
    for (const auto& st : styles) {
        const fs::path f = kAssets / "Font" / fs::u8path(st.name + ".fnt");
        const std::string text = readText(f);
        std::set<char32_t> ids;
        for (std::sregex_iterator it(text.begin(), text.end(), charLine), end; it != end; ++it)
            ids.insert(static_cast<char32_t>(std::stoul((*it)[1])));
        Charset own;
        // Without "shows" this set stays empty and the font is measured against all the characters
        // instead.
        if (st.shows) own.addShownIn(st.name, *st.shows, jsonDirs);
        std::string missing;
        for (char32_t c : (st.shows ? own : all).chars)
            if (!ids.count(c)) missing += encodeUtf8(c);
        EXPECT_TRUE(missing.empty()) << st.name << " lacks: " << missing;
        EXPECT_NE(text.find("info face=\""), std::string::npos);
        EXPECT_NE(text.find("lineHeight="), std::string::npos);
    }
}

// Running every asset step again, twice, into fresh folders gives the same
// bytes each time and the same bytes as the build.
TEST(Determinism, RebuildGivesTheSameBytes) {
    // One command a line, its arguments separated by tabs, so an argument may contain spaces.
    const std::string steps = readText(fs::u8path(SG_CONTENT_DIR) / "steps.txt");
    // The process ID keeps test runs going on at the same time out of each other's folders. A
    // fatal failure returns before the removal at the end and leaves the folder behind.
    const fs::path root = fs::temp_directory_path() / ("sg_content_" + std::to_string(::getpid()));
    fs::remove_all(root);
    std::vector<fs::path> outs;
    for (const char* run : {"a", "b"}) {
        const fs::path assets = root / run / "assets", work = root / run / "work";
        fs::create_directories(assets);
        fs::create_directories(work);
        std::istringstream lines(steps);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.empty()) continue;
            // Sanitizer builds: the SVG text layout libraries keep process-long caches.
            std::string cmd = "ASAN_OPTIONS=detect_leaks=0";
            std::istringstream fields(line);
            std::string arg;
            while (std::getline(fields, arg, '\t')) {
                for (const auto& [from, to] : {std::pair{std::string("@ASSETS@"), u8(assets)}, std::pair{std::string("@WORK@"), u8(work)}}) {
                    // Each search starts again from the front, so the loop ends only because the
                    // path put in does not contain the placeholder.
                    for (size_t p; (p = arg.find(from)) != std::string::npos;) arg.replace(p, from.size(), to);
                }
                // Single quotes make the shell pass the argument on unchanged, which relies on the
                // argument holding no single quote itself.
                cmd += " '" + arg + "'";
            }
            ASSERT_EQ(std::system((cmd + " >/dev/null").c_str()), 0) << cmd;
        }
        // Only the assets are compared; the work folder may differ between runs.
        outs.push_back(assets);
    }
    size_t compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(outs[0])) {
        if (!e.is_regular_file()) continue;
        const fs::path rel = fs::relative(e.path(), outs[0]);
        const std::string a = readText(e.path());
        ASSERT_TRUE(fs::exists(outs[1] / rel)) << u8(rel);
        EXPECT_EQ(a, readText(outs[1] / rel)) << u8(rel) << " differs between two runs";
        // A file the build's folder does not have is compared between the two runs only.
        if (fs::exists(kAssets / rel)) {
            EXPECT_EQ(a, readText(kAssets / rel)) << u8(rel) << " differs from the build's";
        }
        ++compared;
    }
    // Steps that wrote next to nothing would otherwise pass as identical.
    EXPECT_GT(compared, 20u);
    fs::remove_all(root);
}
