/*
 * Pins down how Dict orders its keys and how it answers missing, repeated and null keys. Each test
 * builds its own dictionaries, so the tests do not depend on one another.
 */
#include "data/dict.h"

#include <gtest/gtest.h>

TEST(Dict, MissingKeyNamesTheKey) {
    Dict<std::string, int> byName;
    try {
        (void)byName.at("金币");
        FAIL();
    } catch (const KeyNotFoundError& e) {
        EXPECT_STREQ(e.what(), "The given key（金币） was not present in the dictionary.");
    }
    Dict<int, int> byId;
    try {
        (void)byId[7];
        FAIL();
    } catch (const KeyNotFoundError& e) {
        EXPECT_STREQ(e.what(), "The given key（7） was not present in the dictionary.");
    }
}

TEST(Dict, KeepsInsertionOrderAndReplacesInPlace) {
    Dict<std::string, int> d;
    d.set("c", 1);
    d.set("a", 2);
    d.set("b", 3);
    // Replaces the value 2 where it stands: "a" stays between "c" and "b" and the count stays 3.
    d.set("a", 20);
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(d.at("a"), 20);
    EXPECT_EQ(d.count(), 3u);
}

TEST(Dict, AddRefusesAnExistingKeyAndRemoveFreesASlot) {
    Dict<std::string, int> d;
    d.add("x", 1);
    EXPECT_THROW(d.add("x", 2), std::invalid_argument);
    d.add("y", 2);
    d.add("z", 3);
    EXPECT_TRUE(d.remove("y"));
    // Removing a missing key reports false and does not throw.
    EXPECT_FALSE(d.remove("y"));
    EXPECT_FALSE(d.containsKey("y"));
    d.add("w", 4);  // takes the freed place
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"x", "w", "z"}));
    int v = 0;
    EXPECT_TRUE(d.tryGetValue("z", v));
    EXPECT_EQ(v, 3);
}

TEST(Dict, NullKeyIsAnArgumentError) {
    Dict<std::shared_ptr<int>, int> d;
    EXPECT_THROW(d.set(nullptr, 1), std::invalid_argument);
    // A null key is refused on reading too, as a bad argument and not as a missing key.
    EXPECT_THROW((void)d.at(nullptr), std::invalid_argument);
}
