/*
 * Compares what JSON::Encode writes with literal strings, so whitespace, member order, number
 * format and escaping all belong to the contract. Small records defined here supply
 * default-constructed input, while Everything, Level2 and the shapes come from the codec fixtures,
 * which SetUp registers before a test body runs. Later tests pass the written text through
 * JSON::Decode or an object through JSON::DeepCopy, then encode the result again and compare texts
 * rather than single members.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "codec_fixtures.h"

namespace {

class LayoutRecord : public Object {
public:
    int32_t times = 3;
    std::string A;
    Dict<std::string, int64_t> items{{"金币", 1000}};
    SG_REFLECT(LayoutRecord, Object, times, A, items)
};

class NoMembers : public Object {
public:
    SG_REFLECT(NoMembers, Object)
};

// Sets default values beside near misses. IgnoreDefaultValue drops the two plain zeros, no, absent
// and none, but keeps negZero, yes, empty and one. An empty std::string holds a value, unlike the
// unset optional and the null pointer.
class Options : public Object {
public:
    int32_t zero = 0;
    float fzero = 0;
    float negZero = -0.f;
    bool no = false;
    bool yes = true;
    std::string empty;
    std::optional<std::string> absent;
    std::shared_ptr<Circle> none;
    int32_t one = 1;
    SG_REFLECT(Options, Object, zero, fzero, negZero, no, yes, empty, absent, none, one)
};

struct JsonWriter : ::testing::Test {
    void SetUp() override { registerCodecFixtures(); }
};

}  // namespace

TEST_F(JsonWriter, WritesTheFixedLayout) {
    EXPECT_EQ(JSON::Encode(LayoutRecord{}),
              "{\n"
              "\t\"times\": 3,\n"
              "\t\"A\": \"\",\n"
              "\t\"items\": {\n"
              "\t\t\"金币\": 1000\n"
              "\t}\n"
              "}");
    // The three Layout strings hold the output's whitespace; left empty, they remove line breaks,
    // tabs and the blank after a colon.
    EXPECT_EQ(JSON::Encode(LayoutRecord{}, nullptr, EncodeOption::EncodeFields, BindingFlags::Default, {"", "", ""}),
              R"({"times":3,"A":"","items":{"金币":1000}})");
}

TEST_F(JsonWriter, EmptyAndAbsentValues) {
    EXPECT_EQ(JSON::Encode(static_cast<const Object*>(nullptr)), "null");
    EXPECT_EQ(JSON::Encode(std::shared_ptr<Circle>()), "null");
    EXPECT_EQ(JSON::Encode(NoMembers{}), "{}");
    EXPECT_EQ(JSON::Encode(std::vector<int32_t>{}), "[]");
    EXPECT_EQ(JSON::Encode(Dict<std::string, int32_t>{}), "{}");
    EXPECT_EQ(JSON::Encode(std::vector<int32_t>{1, 2, 3}), "[\n\t1,\n\t2,\n\t3\n]");
    EXPECT_EQ(JSON::Encode(std::vector<std::vector<int32_t>>{{1}, {}}), "[\n\t[\n\t\t1\n\t],\n\t[]\n]");
    // Neither fields nor accessors selected: nothing at all.
    EXPECT_EQ(JSON::Encode(LayoutRecord{}, nullptr, 0), "");
}

TEST_F(JsonWriter, OptionsLeaveOutAbsentAndDefaultValues) {
    const JSON::Layout flat{"", "", ""};
    EXPECT_EQ(JSON::Encode(Options{}, nullptr, EncodeOption::EncodeFields, BindingFlags::Default, flat),
              R"({"zero":0,"fzero":0,"negZero":-0,"no":false,"yes":true,"empty":"","absent":null,"none":null,"one":1})");
    EXPECT_EQ(JSON::Encode(Options{}, nullptr, EncodeOption::EncodeFields | EncodeOption::IgnoreNullField,
                           BindingFlags::Default, flat),
              R"({"zero":0,"fzero":0,"negZero":-0,"no":false,"yes":true,"empty":"","one":1})");
    // Negative zero equals zero in a floating point comparison and is still written, so the
    // writer's default test cannot be a plain == 0.
    EXPECT_EQ(JSON::Encode(Options{}, nullptr, EncodeOption::EncodeFields | EncodeOption::IgnoreDefaultValue,
                           BindingFlags::Default, flat),
              R"({"negZero":-0,"yes":true,"empty":"","one":1})");
    // A DefaultValueAttribute decides for its member.
    Level2 l;
    // own2 carries an attribute default of 5, so 5 is left out although it is not zero, and base1
    // goes as an ordinary zero. With own2 at 0 the result flips, since 0 differs from 5.
    l.own2 = 5;
    EXPECT_EQ(JSON::Encode(l, nullptr, EncodeOption::EncodeFields | EncodeOption::IgnoreDefaultValue,
                           BindingFlags::Default, flat),
              "{}");
    l.own2 = 0;
    EXPECT_EQ(JSON::Encode(l, nullptr, EncodeOption::EncodeFields | EncodeOption::IgnoreDefaultValue,
                           BindingFlags::Default, flat),
              R"({"own2":0})");
    // Dictionary entries follow the same rules.
    Dict<std::string, std::optional<std::string>> d{{"a", std::nullopt}, {"b", "x"}};
    // The entry b is written although EncodeFields is not set: that flag governs record members,
    // not dictionary entries.
    EXPECT_EQ(JSON::Encode(d, nullptr, EncodeOption::IgnoreNullField, BindingFlags::Default, flat), R"({"b":"x"})");
}

TEST_F(JsonWriter, NumberTexts) {
    // A third takes seven digits as a float and fifteen as a double. 1e7f switches to an exponent
    // while 1234567 stays plain. NaN and the infinities are bare words, which standard JSON does
    // not have, so strict parsers reject them.
    const struct {
        float v;
        const char* text;
    } floats[] = {
        {0.5f, "0.5"},          {1.f / 3, "0.3333333"}, {1e7f, "1E+07"},  {1e-5f, "1E-05"}, {0.0001f, "0.0001"},
        {123456.7f, "123456.7"}, {1234567.f, "1234567"}, {-2.25f, "-2.25"}, {3.f, "3"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"}, {INFINITY, "Infinity"}, {-INFINITY, "-Infinity"},
    };
    for (const auto& c : floats) EXPECT_EQ(JSON::Encode(c.v), c.text);
    EXPECT_EQ(JSON::Encode(1.0 / 3), "0.333333333333333");
    EXPECT_EQ(JSON::Encode(1e15), "1E+15");
    // This is -(2^53 + 1), which a double cannot hold exactly; the digits survive only if integers
    // bypass floating point.
    EXPECT_EQ(JSON::Encode(int64_t{-9007199254740993}), "-9007199254740993");
    EXPECT_EQ(JSON::Encode(uint8_t{255}), "255");
    EXPECT_EQ(JSON::Encode(INFINITY, nullptr, EncodeOption::EncodeNumberAsString), "\"Infinity\"");
    EXPECT_EQ(JSON::Encode(int32_t{7}, nullptr, EncodeOption::EncodeNumberAsString), "\"7\"");
}

TEST_F(JsonWriter, EscapesOnlyTheListedCharacters) {
    EXPECT_EQ(JSON::Encode(std::string("\t\"中")), "\"\\t\\\"中\"");
    // The backslash is doubled and seven control characters become a backslash and a letter; the
    // rest passes raw. Standard JSON has no \a or \v, so the reader must know them.
    EXPECT_EQ(JSON::Escape("\\\a\b\t\n\v\f\r'/\x01"), "\\\\\\a\\b\\t\\n\\v\\f\\r'/\x01");
    // The escaped text exceeds kBufferSize by at least one character, and Escape throws instead of
    // cutting it short.
    const std::string tooLong(JSON::kBufferSize / 2 + 1, '\n');  // doubles when escaped
    EXPECT_THROW(JSON::Escape(tooLong), JsonError);
}

TEST_F(JsonWriter, AnInstanceOfASubclassNamesItsClassFirst) {
    Everything e;
    auto c = std::make_shared<Circle>();
    c->r = 2;
    e.shape = c;
    const std::string text = JSON::Encode(e, nullptr, EncodeOption::EncodeFields, BindingFlags::Default, {"", "", ""});
    EXPECT_NE(text.find(R"("shape":{"#className":"Circle","label":"","r":2})"), std::string::npos);
    // The top level is declared as its own class.
    EXPECT_EQ(JSON::Encode(*c, nullptr, EncodeOption::EncodeFields, BindingFlags::Default, {"", "", ""}),
              R"({"label":"","r":2})");
    // A record held by a dynamic value always names its class.
    EXPECT_EQ(JSON::Encode(Dyn(c), nullptr, EncodeOption::EncodeFields, BindingFlags::Default, {"", "", ""}),
              R"({"#className":"Circle","label":"","r":2})");
}

TEST_F(JsonWriter, EnumerationsByNameOrNumber) {
    Dict<Tint, Tint> d{{Tint::蓝, Tint::绿}, {static_cast<Tint>(9), static_cast<Tint>(9)}};
    EXPECT_EQ(JSON::Encode(d, nullptr, EncodeOption::EncodeFields, BindingFlags::Default, {"", "", ""}),
              R"({"蓝":"绿","9":"9"})");
    // The flag changes values only: the value 绿 becomes 2, while the key 蓝 keeps its name because
    // JSON keys are strings.
    EXPECT_EQ(JSON::Encode(d, nullptr, EncodeOption::EncodeEnumAsInt, BindingFlags::Default, {"", "", ""}),
              R"({"蓝":2,"9":9})");
    // Written as numbers, enumerations read back as their zero value.
    using Map = Dict<Tint, Tint>;
    auto back = JSON::Decode<Map>(JSON::Encode(d, nullptr, EncodeOption::EncodeEnumAsInt));
    EXPECT_EQ(static_cast<int>(back->at(Tint::蓝)), 0);
}

TEST_F(JsonWriter, DictionaryKeysAreEscapedSoThatAnyKeyReadsBack) {
    Dict<std::string, int32_t> d{{"a\"b\\c\n", 1}};
    const std::string text = JSON::Encode(d);
    // Left unescaped, the quote mark inside the key would end it early and the text would not
    // parse.
    EXPECT_EQ(text, "{\n\t\"a\\\"b\\\\c\\n\": 1\n}");
    using Map = Dict<std::string, int32_t>;
    EXPECT_EQ(JSON::Decode<Map>(text)->keys(), d.keys());
}

TEST_F(JsonWriter, AccessorsAndStaticsWhenSelected) {
    Level2 l;
    // p1 itself is absent from the texts; its 4 shows up through the accessor P1 as 40.
    l.p1 = 4;
    l.base1 = 1;
    const JSON::Layout flat{"", "", ""};
    EXPECT_EQ(JSON::Encode(l, nullptr, EncodeOption::EncodeFields | EncodeOption::EncodeProperties,
                           BindingFlags::Default, flat),
              R"({"P1":40,"base1":1,"P2":7,"own2":0})");
    EXPECT_EQ(JSON::Encode(l, nullptr, EncodeOption::EncodeFields, BindingFlags::Default | BindingFlags::NonPublic,
                           flat),
              R"({"base1":1,"own2":0,"hidden":""})");
    Level2::counter = 3;
    EXPECT_EQ(JSON::EncodeStatic(Level2::staticType(), nullptr, EncodeOption::EncodeFields,
                                 BindingFlags::Static | BindingFlags::Public, flat),
              R"({"counter":3})");
    EXPECT_EQ(JSON::Encode(l, Refl::Members{Level2::staticType().declaredMember("own2")}, EncodeOption::EncodeFields,
                           BindingFlags::Default, flat),
              R"({"own2":0})");
}

TEST_F(JsonWriter, EveryKindSurvivesARoundTripAndDeepCopyIsIndependent) {
    auto e = std::make_shared<Everything>();
    e->b = true;
    // These integers overflow the next narrower type: 200 and -300 do not fit int8, -70000 does
    // not fit int16, 4000000000 does not fit int32. A reader that narrows would change them.
    e->u8 = 200;
    e->i16 = -300;
    e->i32 = -70000;
    e->u32 = 4000000000u;
    e->i64 = 1LL << 40;
    e->f = 0.1f;
    e->d = 1e-300;
    e->s = "行\t\"引号\"\\ \u0001";
    e->ns = "null!";
    e->when = {2022, 3, 4, 18, 48, 48};
    e->tint = Tint::蓝;
    e->ints = {1, -2, 3};
    e->amounts.set("金币", 88);
    e->amounts.set("积分", -5);
    e->byId.set(7, "七");
    e->byTint.set(Tint::绿, 2);
    auto sq = std::make_shared<Square>();
    sq->side = 4;
    sq->label = "方";
    e->shape = sq;
    e->shapes = {sq, nullptr, std::make_shared<Circle>()};
    e->names = std::vector<std::string>{"a", "b"};
    auto list = std::make_shared<Dyn::List>();
    list->push_back(Dyn(int32_t{1}));
    list->push_back(Dyn("two"));
    list->push_back(Dyn(2.5f));
    // 2^50 must come back at full width although the list declares no element type.
    list->push_back(Dyn(int64_t{1} << 50));
    e->any = Dyn(list);

    const std::string text = JSON::Encode(*e);
    auto back = JSON::Decode<Everything>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(JSON::Encode(*back), text);
    EXPECT_EQ(back->s, e->s);
    EXPECT_EQ(back->when, e->when);
    EXPECT_EQ(back->any.list()->at(3).get<int64_t>(), int64_t{1} << 50);

    auto copy = JSON::DeepCopy(e);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), e.get());
    EXPECT_EQ(JSON::Encode(*copy), text);
    // Changes a vector, a dictionary and a nested record of the copy; if one were shared, the
    // original's text would change too.
    copy->ints.push_back(9);
    copy->amounts.set("金币", 1);
    static_cast<Square&>(*copy->shape).side = 99;
    EXPECT_EQ(JSON::Encode(*e), text);
    EXPECT_EQ(JSON::DeepCopy(std::vector<int32_t>{4, 5}), (std::vector<int32_t>{4, 5}));
}
