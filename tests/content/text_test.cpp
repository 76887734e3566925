/*
 * Checks how the characters a font must hold are gathered from C++ literals, JSON values, template
 * texts and table columns, and how a table's file name becomes a class name. The inputs are inline
 * strings, so no files are read.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/common/tables.h"
#include "tools/font/charset.h"

using namespace tools;

TEST(Charset, StringLiteralsOfSources) {
    // Literals come back with their escapes decoded, while quotes inside comments and character
    // literals start nothing. The separator in 1'000 must not be taken for an opening quote, or
    // the "z" after it would be lost.
    const struct { const char* source; std::vector<std::string> literals; } cases[] = {
        {"f(\"金币\"); g(\"a\\\"b\");", {"金币", "a\"b"}},
        {"// \"comment\"\n/* \"block\" */ h(\"x\\n\");", {"x\n"}},
        {"char c = '\"'; s = \"y\";", {"y"}},
        {"auto r = R\"(raw \"q\")\"; auto u = u8R\"x(版)x\";", {"raw \"q\"", "版"}},
        {"s = \"\\u6728\\x41\";", {"木A"}},
        {"int n = 1'000; t(\"z\");", {"z"}},
    };
    for (const auto& c : cases) EXPECT_EQ(cppStringLiterals(c.source), c.literals) << c.source;
}

TEST(Charset, JsonValuesNotKeys) {
    auto s = jsonStrings(R"({"Name": "关羽", "list": ["蜀", {"k": "将"}], "n": 3})", "t");
    // Sorted so the test does not depend on the order in which the values are visited.
    std::sort(s.begin(), s.end());
    EXPECT_EQ(s, (std::vector<std::string>{"关羽", "将", "蜀"}));
    EXPECT_THROW(jsonStrings("{", "t"), std::exception);
}

TEST(Charset, ControlsDroppedAndWideCharactersReported) {
    Charset cs;
    cs.addText("a\n\t😀\u2003\u200b\ufeff\u3000", "f");  // invisible spaces are not drawn; 　 is
    EXPECT_EQ(cs.chars, (std::set<char32_t>{U'a', U'\u3000'}));
    ASSERT_EQ(cs.skipped.size(), 1u);
    EXPECT_NE(cs.skipped[0].find("U+1F600"), std::string::npos);
}

TEST(Tables, ClassNameFromFileName) {
    // An ASCII or full-width bracket pair is cut off and Data is added. A stem with no bracket, or
    // with one that is never closed, stays as it is.
    const struct { const char* stem; const char* cls; } cases[] = {
        {"Item(道具)", "ItemData"}, {"Item（道具）", "ItemData"}, {"Role(a)(b)", "RoleData"},
        {"Sign", "Sign"}, {"Wujiang(武将", "Wujiang(武将"}};
    for (const auto& c : cases) EXPECT_EQ(tableClassName(c.stem), c.cls) << c.stem;
}

TEST(Charset, TheTextsAFontShows) {
    // Only the two Txt components in 标题 count, at either depth; the Image names the same font but
    // its text is ignored.
    const char* tpl = R"({"name": "P", "components": [{"type": "Txt", "font": "标题", "text": "设置"}],
        "children": [{"name": "a", "components": [{"type": "Txt", "font": "正文", "text": "说明"}]},
                     {"name": "b", "components": [{"type": "Txt", "font": "标题", "text": "暂停"},
                                                  {"type": "Image", "font": "标题", "text": "不是文字"}]}]})";
    auto texts = txtTextsInFont(tpl, "标题", "t");
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"暂停", "设置"}));
    // A row without the column is passed over, but a column that no row has is an error, as the
    // last check shows.
    EXPECT_EQ(tableColumn(R"([{"Name": "曹操", "ID": 1}, {"ID": 2}, {"Name": "刘备"}])", "Name", "t"),
              (std::vector<std::string>{"曹操", "刘备"}));
    EXPECT_THROW(tableColumn(R"({"Name": "曹操"})", "Name", "t"), std::exception) << "a table is a list";
    EXPECT_THROW(tableColumn(R"([{"ID": 1}])", "Name", "t"), std::exception) << "no such column";
}
