/*
 * Pins down what JSON::Decode, JSON::Fill and JSON::FillStatic make of a text: which loose forms
 * are accepted, what an unusable value turns into, and the exact error for a text that is refused.
 * Decode returns an optional-like result that is empty when the text holds no value, while Fill
 * writes into a target that exists already. The tests run on the fixture types, which are
 * registered before each test, and go through two helpers, one that unwraps a decoded value and
 * one that turns an exception into its message. Offsets in the errors count UTF-16 units, not
 * bytes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "codec_fixtures.h"
#include "data/number_text.h"

namespace {

struct JsonReader : ::testing::Test {
    void SetUp() override { registerCodecFixtures(); }
};

// Turns an absent result into T{}, so a 0, false or empty string from here may mean either "read
// as zero" or "nothing read". Tests that need to tell the two apart call JSON::Decode themselves.
template <class T>
T decodeValue(const std::string& text) {
    auto v = JSON::Decode<T>(text);
    return v ? *v : T{};
}

// Gives the message of whatever std::exception f throws. When f throws nothing, the fixed text
// returned at the end matches none of the expected messages or fragments, so a missing error fails
// the comparison as well.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

TEST_F(JsonReader, SeparatorsAreOptionalAndATrailingCommaIsAccepted) {
    // The second form drops the commas between members and between some elements, and leaves one
    // hanging before both the closing bracket and the closing brace. The third separates with tabs
    // and spaces only inside the list. All three must give the same object.
    const char* forms[] = {
        R"({"i32": 1, "s": "x", "ints": [1, 2, 3]})",
        "{\"i32\":1 \"s\":\"x\"\n\"ints\":[1 2,3,],}",
        "  {\r\n\t\"i32\" : 1 ,\"s\" :\"x\" , \"ints\" : [ 1\t2 3 ] }  ",
    };
    for (const char* text : forms) {
        SCOPED_TRACE(text);
        auto e = JSON::Decode<Everything>(text);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->i32, 1);
        EXPECT_EQ(e->s, "x");
        EXPECT_EQ(e->ints, (std::vector<int32_t>{1, 2, 3}));
    }
}

TEST_F(JsonReader, EmptyOrBlankTextIsAbsentAndFillsNothing) {
    EXPECT_FALSE(JSON::Decode<Everything>(""));
    // The ideographic space U+3000 counts as blank, along with the ASCII ones.
    EXPECT_FALSE(JSON::Decode<int32_t>(" \t\r\n\u3000"));
    Everything e;
    e.i32 = 9;
    // A blank text is no error for Fill: the target stays as it was, so the 9 set above survives.
    JSON::Fill(&e, "   ");
    EXPECT_EQ(e.i32, 9);
}

TEST_F(JsonReader, ConvertsTextsToIntegerMembers) {
    // Exponent form is taken for integers only with a capital E and a sign: "1E+5" gives 100000,
    // "1e5" gives 0. A number beyond int32, a fraction, a word, a list or an object gives 0 too,
    // without an exception. Quotes and the blanks inside them do not matter.
    const struct {
        const char* text;
        int32_t want;
    } cases[] = {
        {"42", 42},          {"-7", -7},         {"\"42\"", 42},     {"+5", 5},
        {"1E+5", 100000},    {"1E+07", 10000000}, {"1E+40", 0},      {"abc", 0},
        {"1234567890", 1234567890}, {"12345678901", 0}, {"1.5", 0},  {"null", 0},
        {"[1]", 0},          {"{\"a\": 1}", 0},  {"\" 3 \"", 3},      {"1e5", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decodeValue<int32_t>(c.text), c.want);
    }
    // Limits of the narrower and wider types. One past the end gives 0 instead of wrapping: 256
    // does not fit uint8_t, and 9223372036854775808 is one more than the largest int64_t.
    EXPECT_EQ(decodeValue<uint8_t>("255"), 255);
    EXPECT_EQ(decodeValue<uint8_t>("256"), 0);
    EXPECT_EQ(decodeValue<int16_t>("-32768"), -32768);
    EXPECT_EQ(decodeValue<uint32_t>("-1"), 0u);
    EXPECT_EQ(decodeValue<uint32_t>("4294967295"), 4294967295u);
    EXPECT_EQ(decodeValue<int64_t>("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(decodeValue<int64_t>("9223372036854775808"), 0);
    // Only the lower-case word is true; "True" and "1" read as false.
    EXPECT_TRUE(decodeValue<bool>("true"));
    EXPECT_FALSE(decodeValue<bool>("True"));
    EXPECT_FALSE(decodeValue<bool>("1"));
}

TEST_F(JsonReader, ConvertsTextsToFloatMembers) {
    EXPECT_TRUE(std::isnan(decodeValue<float>("NaN")));
    EXPECT_EQ(decodeValue<float>("Infinity"), INFINITY);
    EXPECT_EQ(decodeValue<float>("-Infinity"), -INFINITY);
    EXPECT_EQ(decodeValue<float>("\"Infinity\""), INFINITY);
    EXPECT_EQ(decodeValue<float>("1.5"), 1.5f);
    EXPECT_EQ(decodeValue<float>("\"2.5\""), 2.5f);
    EXPECT_EQ(decodeValue<float>("1E-05"), 1e-5f);
    EXPECT_EQ(decodeValue<float>(".5"), 0.5f);
    // The largest float is about 3.4e38, so 1e39 reads as 0 and not as infinity, while a double
    // holds it. "inf" and "0x10", which the C library's strtof would accept, read as 0 as well.
    EXPECT_EQ(decodeValue<float>("1e39"), 0.f);  // beyond float
    EXPECT_EQ(decodeValue<double>("1e39"), 1e39);
    EXPECT_EQ(decodeValue<float>("inf"), 0.f);
    EXPECT_EQ(decodeValue<float>("0x10"), 0.f);
    EXPECT_EQ(decodeValue<float>("--1"), 0.f);
}

TEST_F(JsonReader, WhatTheWriterWritesInExponentFormReadsBackAsADynamicValueOfTheSameNumber) {
    // Floats far from 1 are written in exponent form; "1E+n" reads as a whole
    // number only while it is exactly one.
    for (const float v : {1e10f, 1e28f, 1e-5f, 2e10f, -3.5e-12f, 1e38f, 1e9f, 1e7f}) {
        const std::string text = JSON::Encode(v);
        SCOPED_TRACE(text);
        // Guards the premise of the loop: if the writer used plain digits for one of these values,
        // the checks below would prove nothing about exponent form.
        ASSERT_NE(text.find('E'), std::string::npos);
        const Dyn d = decodeValue<Dyn>(text);
        const double want = *numtext::parseDouble(text);
        // Either kind is accepted as long as the number is right. 1E+07 fits int32_t, whose limit
        // is 2147483647, whereas 1E+10 does not and has to come back as a float. The parsed double
        // is narrowed before the float comparison, since the two would otherwise differ in their
        // last digits.
        if (d.is<int32_t>()) EXPECT_EQ(d.get<int32_t>(), want);
        else if (d.is<float>()) EXPECT_EQ(d.get<float>(), static_cast<float>(want));
        else ADD_FAILURE() << "not a number";
    }
    // Beyond the range of floats, a double.
    for (const double v : {1e300, 2.5e-300, -1e39}) {
        const std::string text = JSON::Encode(v);
        SCOPED_TRACE(text);
        const Dyn d = decodeValue<Dyn>(text);
        // The kind is asserted first: these magnitudes, such as 1e300 or 2.5e-300, lie outside
        // what a float can hold, so a float here would have lost the number.
        ASSERT_TRUE(d.is<double>());
        EXPECT_EQ(d.get<double>(), *numtext::parseDouble(text));
    }
    // In a list, as the writer writes a list of dynamic values.
    Dyn::List list{Dyn(1e10f), Dyn(1e-5f), Dyn(int32_t{3})};
    const Dyn back = decodeValue<Dyn>(JSON::Encode(Dyn(std::make_shared<Dyn::List>(list))));
    ASSERT_TRUE(back.list());
    ASSERT_EQ(back.list()->size(), 3u);
    EXPECT_EQ((*back.list())[0], Dyn(1e10f));
    EXPECT_EQ((*back.list())[1], Dyn(1e-5f));
    EXPECT_EQ((*back.list())[2], Dyn(int32_t{3}));
}

TEST_F(JsonReader, SegmentsReadAsDynamicValuesPickTheirKindFromTheText) {
    // The smallest fitting kind is taken: 7 is an int32_t, 12345678901 is past that range and
    // becomes an int64_t, 1.5 is a float, and 1.5e300 is past the floats and becomes a double.
    // Quotes make it a string whatever stands inside.
    EXPECT_TRUE(decodeValue<Dyn>("1.5").is<float>());
    EXPECT_EQ(decodeValue<Dyn>("1.5").get<float>(), 1.5f);
    EXPECT_EQ(decodeValue<Dyn>("7").get<int32_t>(), 7);
    EXPECT_EQ(decodeValue<Dyn>("12345678901").get<int64_t>(), 12345678901LL);
    EXPECT_EQ(decodeValue<Dyn>("1E+5").get<int32_t>(), 100000);
    EXPECT_EQ(decodeValue<Dyn>("1.5e300").get<double>(), 1.5e300);
    EXPECT_TRUE(decodeValue<Dyn>("true").get<bool>());
    EXPECT_TRUE(std::isnan(decodeValue<Dyn>("NaN").get<float>()));
    EXPECT_TRUE(decodeValue<Dyn>("null").isNull());
    EXPECT_EQ(decodeValue<Dyn>("\"7\"").get<std::string>(), "7");
    // With no declared type to fall back on, an unquoted text of no known kind throws, where an
    // int32_t target would read 0 from "abc". The twenty-digit number is above the int64_t limit
    // of about 9.2e18 and is refused, not rounded to a double.
    EXPECT_EQ(errorOf([] { JSON::Decode<Dyn>("x"); }), "解码失败：x");
    EXPECT_EQ(errorOf([] { JSON::Decode<Dyn>("1E"); }), "解码失败：1E");
    EXPECT_EQ(errorOf([] { JSON::Decode<Dyn>("12345678901234567890"); }), "解码失败：12345678901234567890");
    EXPECT_EQ(errorOf([] { JSON::Decode<Dyn>("1.2.3"); }), "解码失败：1.2.3");

    const Dyn d = decodeValue<Dyn>(R"({"a": [1, "b", {"c": null}], "n": 2})");
    ASSERT_TRUE(d.map());
    EXPECT_EQ(d.map()->keys(), (std::vector<std::string>{"a", "n"}));
    // A reference into d, so d has to outlive it.
    const Dyn::List& a = *d.map()->at("a").list();
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[1].get<std::string>(), "b");
    EXPECT_TRUE(a[2].map()->at("c").isNull());
}

TEST_F(JsonReader, StringsUnescapeAndNullIsAbsent) {
    // More escapes are taken than standard JSON has: \' here, \a and \v below, and \x followed by
    // two hex digits. Hex digits may be of either case.
    EXPECT_EQ(decodeValue<std::string>(R"("a\"b\'c\/d\\e")"), "a\"b'c/d\\e");
    EXPECT_EQ(decodeValue<std::string>(R"("\a\b\f\n\r\t\v")"), "\a\b\f\n\r\t\v");
    EXPECT_EQ(decodeValue<std::string>(R"("\u4e2d\u4E2D\x41\xe9")"), "中中Aé");
    EXPECT_EQ(decodeValue<std::string>(R"("\ud83d\ude00")"), "😀");        // a pair becomes one character
    EXPECT_EQ(decodeValue<std::string>(R"("\ud83dx\ude00")"), "\uFFFDx\uFFFD");  // halves cannot stand alone
    EXPECT_EQ(decodeValue<std::string>("\"中文 text\""), "中文 text");
    // A string whose whole content is the word null counts as absent even in quotes. The shorter
    // "nul" two lines on is ordinary text.
    EXPECT_FALSE(JSON::Decode<std::string>("\"null\""));
    EXPECT_FALSE(JSON::Decode<std::optional<std::string>>("\"null\""));
    EXPECT_EQ(*JSON::Decode<std::optional<std::string>>("\"nul\""), "nul");
    // An unquoted word is a segment: the text itself.
    EXPECT_EQ(decodeValue<std::string>("hello:world"), "hello:world");
}

TEST_F(JsonReader, ABadEscapeNamesTheCharacterAndItsOffsetInUtf16Units) {
    // "中" is one unit, "😀" two: the q stands at unit 5.
    EXPECT_EQ(errorOf([] { JSON::Decode<std::string>(R"("中😀\q")"); }), "不合法的转义字符“\\q”，offset=5\n");
    // Caught by hand because the offset field is checked besides the message. In this text the
    // opening quote of the value is unit 6, the two Chinese characters are 7 and 8, the backslash
    // 9 and the q 10.
    try {
        JSON::Decode<Everything>("{\"s\": \"中文\\q\"}");
        FAIL();
    } catch (const JsonError& e) {
        EXPECT_EQ(e.offset, 10);
        EXPECT_STREQ(e.what(), "不合法的转义字符“\\q”，offset=10\n");
    }
    // The g is not a hex digit, so the four-digit escape is refused with a message about
    // hexadecimal digits.
    EXPECT_NE(errorOf([] { JSON::Decode<std::string>(R"("\u4g00")"); }).find("十六进制"), std::string::npos);
}

TEST_F(JsonReader, FormatErrorsNameOffsetAndCharacter) {
    // The index points at the character that stands where another was required: here unit 6, in
    // the place of the colon after the key. In the next text unit 11 is a bare 2 where a quoted
    // key has to begin.
    EXPECT_EQ(errorOf([] { JSON::Decode<Everything>(R"({"中文" 甲})"); }), "格式错误，cArr[6] = 甲\n");
    EXPECT_EQ(errorOf([] { JSON::Decode<Everything>(R"({"i32": 1, 2})"); }), "格式错误，cArr[11] = 2\n");
    // A closing brace inside a list ends nothing: it is refused, not read for ever.
    EXPECT_EQ(errorOf([] { JSON::Decode<std::vector<int32_t>>("[1 }]"); }), "格式错误，cArr[3] = }\n");
    EXPECT_EQ(errorOf([] { JSON::Decode<Dyn>("[}"); }), "解码失败：");  // an empty segment has no value
    EXPECT_EQ(errorOf([] { JSON::Decode<Everything>(R"({"x": [1, }]})"); }), "格式错误，cArr[10] = }\n");
    // Skipped values follow the same rules.
    EXPECT_EQ(errorOf([] { JSON::Decode<Everything>(R"({"unknown": {"k" 1}})"); }), "格式错误，cArr[17] = 1\n");
}

TEST_F(JsonReader, TextThatEndsTooEarlyFailsWithItsLength) {
    for (const char* text : {"{\"i32\": 1", "[1, 2", "{\"s\": \"abc", "{\"s\"", "\"\\u12"}) {
        SCOPED_TRACE(text);
        try {
            JSON::Decode<Everything>(text);
            FAIL();
        } catch (const JsonError& e) {
            EXPECT_NE(std::string(e.what()).find("意外结束"), std::string::npos);
            EXPECT_GE(e.offset, 0);
        }
    }
}

TEST_F(JsonReader, DeepNestingFailsInsteadOfOverflowingTheStack) {
    // A reader that recurses once per bracket would use up the stack long before 100,000 levels.
    // The limit has to show up as an exception, both for a dynamic value and for a value inside an
    // object, and still let 500 levels through.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_NE(errorOf([&] { JSON::Decode<Dyn>(deep); }).find("嵌套"), std::string::npos);
    EXPECT_NE(errorOf([&] { JSON::Decode<Everything>("{\"x\": " + deep + "}"); }).find("嵌套"), std::string::npos);
    const std::string fine = std::string(500, '[') + std::string(500, ']');
    EXPECT_NO_THROW(JSON::Decode<Dyn>(fine));
}

TEST_F(JsonReader, StringLengthIsLimitedInUtf16Units) {
    // 1,048,576 Chinese characters are three times as many bytes but fit.
    std::string fits = "\"";
    for (size_t i = 0; i < JSON::kBufferSize; ++i) fits += "中";
    fits += "\"";
    EXPECT_EQ(decodeValue<std::string>(fits).size(), JSON::kBufferSize * 3);
    // One unit over the limit. In bytes this text is only about a third of the one accepted above,
    // which shows that bytes are not what is counted.
    const std::string tooLong = "\"" + std::string(JSON::kBufferSize + 1, 'a') + "\"";
    EXPECT_NE(errorOf([&] { JSON::Decode<std::string>(tooLong); }).find("字符串超过"), std::string::npos);
}

TEST_F(JsonReader, MembersAbsentFromTheTextKeepTheirValues) {
    Everything e;
    e.i32 = 5;
    e.s = "keep";
    // The unknown key holds a nested list and object; skipping it has to stop exactly at its end,
    // or the second "i64" would not be found.
    JSON::Fill(&e, R"({"i64": 9, "unknown": [1, {"x": 2}], "i64": 10})");
    EXPECT_EQ(e.i32, 5);
    EXPECT_EQ(e.s, "keep");
    EXPECT_EQ(e.i64, 10);  // the last of a key given twice wins
}

TEST_F(JsonReader, ClassNameInTheFirstMemberChoosesTheClass) {
    auto e = JSON::Decode<Everything>(R"({
        "shape": {"#className": "Circle", "label": "c", "r": 2.5},
        "shapes": [{"#className": "Square", "side": 3}, {"#className": "Nowhere", "side": 5},
                   {"#className": "Stranger", "x": 1}, null]
    })");
    ASSERT_TRUE(e);
    auto* circle = dynamic_cast<Circle*>(e->shape.get());
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->label, "c");
    EXPECT_EQ(circle->r, 2.5f);
    // Elements that yield no object still take their place as null, so the positions in the list
    // match the text.
    ASSERT_EQ(e->shapes.size(), 4u);
    ASSERT_TRUE(dynamic_cast<Square*>(e->shapes[0].get()));
    EXPECT_EQ(static_cast<Square*>(e->shapes[0].get())->side, 3);
    // An unknown class, or one a Shape cannot be: the declared type is abstract,
    // so nothing is made.
    EXPECT_EQ(e->shapes[1], nullptr);
    // A class name that cannot be used gives null quietly. The object further down, which names no
    // class in its first member, throws instead, because the abstract declared type would have to
    // be made.
    EXPECT_EQ(e->shapes[2], nullptr);
    EXPECT_EQ(e->shapes[3], nullptr);
    // A class name that is not the first member is an ordinary unknown key.
    EXPECT_NE(errorOf([] { JSON::Decode<Everything>(R"({"shapes": [{"side": 4, "#className": "Square"}]})"); })
                  .find("抽象"),
              std::string::npos);
    // A concrete target falls back to itself.
    auto c = JSON::Decode<Circle>(R"({"#className": "Nowhere", "r": 1})");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->r, 1.f);
    // A dynamic value becomes an instance of the named class.
    const Dyn d = decodeValue<Dyn>(R"({"#className": "Square", "side": 8})");
    ASSERT_TRUE(dynamic_cast<Square*>(d.object()));
}

TEST_F(JsonReader, DateTimesMatchTheSixNumberPattern) {
    EXPECT_EQ(decodeValue<DateTime>("\"2021-02-10 00:00:00\""), (DateTime{2021, 2, 10, 0, 0, 0}));
    // Fourteen digits without separators split as 2021, 10, 26, 11, 51, 30. In the other forms any
    // characters may stand between the numbers, and text around them is ignored.
    EXPECT_EQ(decodeValue<DateTime>("20211026115130"), (DateTime{2021, 10, 26, 11, 51, 30}));
    EXPECT_EQ(decodeValue<DateTime>("\"at 2024/02/29 23h59m58s\""), (DateTime{2024, 2, 29, 23, 59, 58}));
    // Six numbers are found here, but 30 February is no day of the calendar, so it fails with the
    // same kind of message as a text that holds no numbers at all. 29 February 2024 above is
    // accepted, 2024 being a leap year.
    EXPECT_NE(errorOf([] { JSON::Decode<DateTime>("\"2021-02-30 00:00:00\""); }).find("日期"), std::string::npos);
    EXPECT_NE(errorOf([] { JSON::Decode<DateTime>("\"yesterday\""); }).find("日期"), std::string::npos);
}

TEST_F(JsonReader, EnumerationsReadByNameOrQuotedNumber) {
    EXPECT_EQ(decodeValue<Tint>("\"绿\""), Tint::绿);
    EXPECT_EQ(decodeValue<Tint>("\"3\""), Tint::蓝);
    EXPECT_FALSE(JSON::Decode<Tint>("\"紫\""));
    EXPECT_FALSE(JSON::Decode<Tint>("2"));  // an unquoted number is not a name
    // Inside an object the unquoted number is no error either; the member just keeps its zero
    // value.
    auto e = JSON::Decode<Everything>(R"({"tint": 2})");
    EXPECT_EQ(static_cast<int>(e->tint), 0);
}

TEST_F(JsonReader, DictionaryKeysConvertToTheKeyType) {
    // "#className" is passed over here, although as a key it could not become an int32_t. Blanks
    // around -3 are trimmed. The second "12" changes the value but not the place, so the keys stay
    // in the order 12, -3.
    auto e = JSON::Decode<Everything>(R"({"byId": {"#className": "x", "12": "a", " -3 ": "b", "12": "c"},
                                          "byTint": {"蓝": 3, "1": 1}})");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->byId.keys(), (std::vector<int32_t>{12, -3}));
    EXPECT_EQ(e->byId.at(12), "c");  // a later equal key replaces the value in place
    EXPECT_EQ(e->byTint.at(Tint::蓝), 3);
    EXPECT_EQ(e->byTint.at(Tint::红), 1);
    // A key that does not convert throws and names itself, unlike a value that does not convert,
    // which reads as 0.
    EXPECT_NE(errorOf([] { JSON::Decode<Everything>(R"({"byId": {"twelve": "a"}})"); }).find("twelve"),
              std::string::npos);
    EXPECT_NE(errorOf([] { JSON::Decode<Everything>(R"({"byTint": {"紫": 1}})"); }).find("紫"), std::string::npos);
    EXPECT_EQ(errorOf([] { JSON::Decode<Dict<double, int32_t>>(R"({"1.5": 1})"); }), "不支持的 Dict：Dict<double,int32>");
}

TEST_F(JsonReader, FillRefusesWhatCannotBeFilled) {
    int32_t i = 0;
    float f = 0;
    std::string s;
    Tint t{};
    bool b = false;
    DateTime dt;
    // Each case is run through errorOf and its message compared in full, including the type name
    // as the codec spells it. The first seven lambdas work on the locals above by reference; the
    // others make their own target.
    const struct {
        std::function<void()> fill;
        const char* message;
    } cases[] = {
        {[&] { JSON::Fill(i, "{}"); }, "不支持填充基本类型：int32"},
        {[&] { JSON::Fill(f, "1"); }, "不支持填充基本类型：float"},
        {[&] { JSON::Fill(s, "{}"); }, "不支持填充字符串：string"},
        {[&] { JSON::Fill(t, "{}"); }, "不支持填充枚举：Tint"},
        {[&] { JSON::Fill(b, "{}"); }, "不支持填充值类型（如：bool、int、enum、struct 等）：bool"},
        {[&] { JSON::Fill(dt, "{}"); }, "不支持填充值类型（如：bool、int、enum、struct 等）：DateTime"},
        {[&] { JSON::Fill(static_cast<Object*>(nullptr), "{}"); }, "target 为空"},
        {[&] {
             Everything e;
             JSON::Fill(&e, "[1]");
         },
         "不是数组或 List 或 object：Everything"},
        {[&] {
             std::vector<int32_t> l;
             JSON::Fill(l, "{}");
         },
         "不是 Dict：List<int32>"},
        {[&] {
             Dict<std::string, int64_t> d;
             JSON::Fill(d, "[]");
         },
         "不是 List：Dict<string,int64>"},
        {[&] {
             Everything e;
             JSON::Fill(&e, "x{}");
         },
         "格式错误，cArr[0] = x\n"},
    };
    // Runs the lambdas while the locals they refer to are still alive.
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.fill), c.message);
}

TEST_F(JsonReader, FillEmptiesListsAndDictionariesFirst) {
    // Starts with as many elements as the text has, so appending would give four. Lists and
    // dictionaries are emptied before filling, whereas an object keeps the members the text does
    // not mention.
    std::vector<int32_t> l{9, 9};
    JSON::Fill(l, "[1 2]");
    EXPECT_EQ(l, (std::vector<int32_t>{1, 2}));
    Dict<std::string, int64_t> d{{"old", 1}};
    JSON::Fill(d, R"({"金币": 5})");
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"金币"}));
}

TEST_F(JsonReader, FillWithAMemberListReadsOnlyThoseMembers) {
    Everything e;
    // "s" is in the text but not in the member list, so its value is skipped and the member stays
    // empty.
    JSON::Fill(e, R"({"i32": 3, "s": "no"})", Refl::Members{Everything::staticType().declaredMember("i32")});
    EXPECT_EQ(e.i32, 3);
    EXPECT_EQ(e.s, "");
    // With a member list, a text that is not an object fails on its first character. Without one,
    // the same text is reported as a mismatch between list and object.
    EXPECT_EQ(errorOf([&] { JSON::Fill(e, "[1]", Refl::Members{}); }), "格式错误，cArr[0] = [\n");
}

TEST_F(JsonReader, AccessorsAreReadWhenAsked) {
    // By default only fields are read: "P1" names an accessor, so it passes as an unknown key and
    // p1 stays 0.
    auto fields = JSON::Decode<Level2>(R"({"P1": 50, "base1": 1})");
    EXPECT_EQ(fields->p1, 0);
    EXPECT_EQ(fields->base1, 1);
    auto both = JSON::Decode<Level2>(R"({"P1": 50, "base1": 1, "P2": 3})", nullptr,
                                     DecodeOption::DecodeFields | DecodeOption::DecodeProperties);
    // The text says 50 and the field holds 5, a change that only the setter can have made; a
    // direct write to the field would have left 50.
    EXPECT_EQ(both->p1, 5);  // through the setter
    auto onlyAccessors = JSON::Decode<Level2>(R"({"P1": 50, "base1": 1})", nullptr, DecodeOption::DecodeProperties);
    EXPECT_EQ(onlyAccessors->p1, 5);
    EXPECT_EQ(onlyAccessors->base1, 0);
    // With an attribute type only the members carrying it are read.
    auto att = JSON::Decode<Level2>(R"({"own2": 8, "base1": 1})", &DefaultValueAttribute::staticType());
    EXPECT_EQ(att->own2, 8);
    EXPECT_EQ(att->base1, 0);
}

TEST_F(JsonReader, StaticMembersAreFilledThroughTheTypeDescriptor) {
    // Static state outlives a test, so it is put back to a known value first.
    Level2::counter = 0;
    // own2 belongs to instances and there is none here; its key is skipped without an error.
    JSON::FillStatic(Level2::staticType(), R"({"counter": 12, "own2": 3})");
    EXPECT_EQ(Level2::counter, 12);
}
