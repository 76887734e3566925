/*
 * Pins down how types and members are looked up: which members a set of binding flags selects, in
 * what order, and which types derive from a base. Results are reduced to name lists, so one
 * comparison covers both content and order. The JSON writer's expected texts show the same member
 * order, so a change here would alter stored saves as well. Registration happens in SetUp, before
 * the lookups by name.
 */
#include "data/refl.h"

#include <gtest/gtest.h>

#include "codec_fixtures.h"
#include "data/table_records.h"
#include "data/user_storage.h"

namespace {
std::vector<std::string> names(const Refl::Members& ms) {
    std::vector<std::string> out;
    for (const auto* m : ms) out.push_back(m->Name);
    return out;
}
std::vector<std::string> typeNames(const std::vector<const TypeInfo*>& ts) {
    std::vector<std::string> out;
    for (const auto* t : ts) out.push_back(t->fullName);
    return out;
}
struct Reflection : ::testing::Test {
    void SetUp() override { registerCodecFixtures(); }
};
}  // namespace

TEST_F(Reflection, MembersRunFromTheBaseMostLevelInDeclarationOrder) {
    // The last argument adds the inherited levels. Indexes 0 to 16 are inherited members ending
    // with items, and 17 to 23 are the seven of UserStorage itself, which makes 24.
    const auto all = names(Refl::GetFields(UserStorage::staticType(), BindingFlags::Default, true));
    ASSERT_EQ(all.size(), 24u);
    EXPECT_EQ(all.front(), "times");
    EXPECT_EQ(all[1], "unionId");
    EXPECT_EQ(all[16], "items");
    EXPECT_EQ(all[17], "guides");
    EXPECT_EQ(all.back(), "wujiangs");
    EXPECT_EQ(names(Refl::GetFields(UserStorage::staticType(), BindingFlags::Default, false)),
              (std::vector<std::string>{"guides", "ignoreGuides", "_items", "_roles", "gems", "drum", "wujiangs"}));
    EXPECT_TRUE(Refl::GetFields(Stranger::staticType(), BindingFlags::Static, true).empty());
    // Accessors before fields within each level; private members only of the type itself.
    EXPECT_EQ(names(Refl::GetFieldsAndProperties(Level2::staticType(), BindingFlags::Default, true)),
              (std::vector<std::string>{"P1", "base1", "P2", "own2"}));
    EXPECT_EQ(names(Refl::GetMembers(Level2::staticType(), BindingFlags::Default | BindingFlags::NonPublic, true)),
              (std::vector<std::string>{"P1", "base1", "P2", "own2", "hidden"}));
    EXPECT_EQ(names(Refl::GetProperties(Level2::staticType(), BindingFlags::Default, true)),
              (std::vector<std::string>{"P1", "P2"}));
    EXPECT_TRUE(Refl::GetMethods(Level2::staticType()).empty());
    // Statics need their own flag; the lists taken with Default above do not contain counter.
    EXPECT_EQ(names(Refl::GetFields(Level2::staticType(), BindingFlags::Static | BindingFlags::Public, true)),
              (std::vector<std::string>{"counter"}));
}

TEST_F(Reflection, AttributeFormsKeepOnlyMembersCarryingTheAttribute) {
    EXPECT_EQ(names(Refl::GetFields<DefaultValueAttribute>(Level2::staticType(), BindingFlags::Default, true)),
              (std::vector<std::string>{"own2"}));
    const auto* own2 = Level2::staticType().declaredMember("own2");
    ASSERT_TRUE(Refl::GetAtt<DefaultValueAttribute>(*own2));
    EXPECT_EQ(Refl::GetAtt<DefaultValueAttribute>(*own2)->value, Dyn(int32_t{5}));
    EXPECT_FALSE(Refl::GetAtt<DefaultValueAttribute>(*Level2::staticType().declaredMember("hidden")));
    // A try block instead of EXPECT_THROW, because the message is checked too. FAIL() returns from
    // the test if the call does not throw.
    try {
        Refl::GetFields(Level2::staticType(), nullptr, BindingFlags::Default, true);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "attType == null");
    }
}

TEST_F(Reflection, TypesByNameAndByBase) {
    // Addresses are compared, so a type must have exactly one TypeInfo, whether reached by name or
    // through staticType().
    EXPECT_EQ(Refl::GetType("ItemData"), &ItemData::staticType());
    EXPECT_EQ(Refl::GetType("UserStorage"), &UserStorage::staticType());
    EXPECT_EQ(Refl::GetType("_Role"), &_Role::staticType());
    EXPECT_EQ(Refl::GetType("WujiangColor"), &typeOf<WujiangColor>());
    EXPECT_EQ(Refl::GetType("int32"), &typeOf<int32_t>());
    EXPECT_EQ(Refl::GetType("Nowhere"), nullptr);
    EXPECT_EQ(Refl::TryGetType("Nowhere"), nullptr);
    // The base itself is not listed. Order matters: UserStorage_ precedes UserStorage below, which
    // a plain name sort would reverse.
    EXPECT_EQ(typeNames(Refl::GetTypes(Data::staticType())),
              (std::vector<std::string>{"GongshiData", "ItemData", "RoleData", "SignData", "WujiangData"}));
    EXPECT_EQ(typeNames(Refl::GetTypes(Storage_::staticType())), (std::vector<std::string>{"UserStorage_", "UserStorage"}));
    EXPECT_EQ(typeNames(Refl::GetTypes(Shape::staticType(), "tests")), (std::vector<std::string>{"Circle", "Square"}));
    try {
        // An unknown assembly name throws, whereas an unknown type name gives nullptr.
        Refl::GetTypes("nowhere");
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "木有 asm：nowhere");
    }
    // Classes as dictionary keys, as the page and popup navigators keep them.
    Dict<const TypeInfo*, int> byClass;
    // The keys are pointers, yet the error text shows the class name Square, not an address.
    byClass.set(&Circle::staticType(), 1);
    try {
        byClass.at(&Square::staticType());
        FAIL();
    } catch (const KeyNotFoundError& e) {
        EXPECT_STREQ(e.what(), "The given key（Square） was not present in the dictionary.");
    }
    const auto& colors = typeOf<WujiangColor>().enumValues;
    ASSERT_EQ(colors.size(), 6u);
    // Position and value differ: the entry at index 5 has the value 6, so an enumeration value
    // must not be used as an index.
    EXPECT_EQ(colors[5].name, "红");
    EXPECT_EQ(colors[5].value, 6);
}

TEST_F(Reflection, CommonTypeOfObjects) {
    Circle c;
    Square s;
    ItemData i;
    // Siblings meet at their shared base, a single object gives its own class, and unrelated
    // records fall back to Object.
    EXPECT_EQ(&Refl::GetCommonType({&c, &s}), &Shape::staticType());
    EXPECT_EQ(&Refl::GetCommonType({&c}), &Circle::staticType());
    EXPECT_EQ(&Refl::GetCommonType({&c, &i}), &Object::staticType());
    // The result is 1 when the first type derives from the second and -1 the other way round;
    // siblings have no order and throw.
    EXPECT_EQ(Refl::sortDeclaringTypes(&Circle::staticType(), &Shape::staticType()), 1);
    EXPECT_EQ(Refl::sortDeclaringTypes(&Shape::staticType(), &Circle::staticType()), -1);
    EXPECT_THROW(Refl::sortDeclaringTypes(&Circle::staticType(), &Square::staticType()), std::logic_error);
}
