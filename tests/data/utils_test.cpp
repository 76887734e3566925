/*
 * Checks the helpers for money texts, splitting, digests, time, scene subtrees, lists and hex
 * mostly through tables of inputs and exact results. The cases sit on the edges: rounding into the
 * next unit, a zero divisor, a missing file, null against empty. Tests that touch the shared clock
 * or the Mats::s table put them back themselves, as no fixture does it.
 */
#include "data/utils.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/hex.h"
#include "data/lists.h"
#include "platform/core/clock.h"
#include "platform/scene/image.h"
#include "runtime/mats.h"

using platform::Node;

// One decimal is kept, rounded up or cut off by the flag: 1050 is 1.05K, so 1.1K up and 1K down.
// Rounding can carry into the next unit, as 999950 becomes 1000.0K and thus 1M. T is the largest
// unit, so INT64_MAX keeps seven digits before it; -5000 gets no unit.
TEST(Utils, FormatMoney) {
    const struct {
        int64_t v;
        bool up;
        const char* text;
    } cases[] = {
        {999, true, "999"},        {-5000, false, "-5000"},     {1000, true, "1K"},        {1000, false, "1K"},
        {1050, true, "1.1K"},      {1050, false, "1K"},         {999950, true, "1M"},      {999950, false, "999.9K"},
        {999999, true, "1M"},      {999999, false, "999.9K"},   {1234567, true, "1.3M"},   {1234567, false, "1.2M"},
        {999999999, true, "1G"},   {1500000000, false, "1.5G"}, {999999999999, true, "1T"}, {1000000000000, true, "1T"},
        {INT64_MAX, false, "9223372T"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::formatMoney(c.v, c.up), c.text) << c.v << (c.up ? " up" : " down");
}

// 10 in 3 parts is 3 each with 1 left over, hence 4, 3, 3. Parts of zero are left out, so 2 in 3
// gives two ones. With the list {7}, 5 in 2 first makes 7, 2, 2, and the leftover 1 goes to the 7.
TEST(Utils, GetDDsSplitsIntoNearEqualParts) {
    using V = std::vector<int32_t>;
    EXPECT_EQ(Utils::getDDs(10, 3), (V{4, 3, 3}));
    EXPECT_EQ(Utils::getDDs(7, 3), (V{3, 2, 2}));
    EXPECT_EQ(Utils::getDDs(2, 3), (V{1, 1}));
    EXPECT_EQ(Utils::getDDs(1, 3), (V{1}));
    EXPECT_EQ(Utils::getDDs(0, 3), V{});
    EXPECT_EQ(Utils::getDDs(-4, 3, {9}), (V{9}));
    EXPECT_EQ(Utils::getDDs(5, 0), (V{1, 1, 1, 1, 1}));
    EXPECT_EQ(Utils::getDDs(5, 2, {7}), (V{8, 2, 2})) << "the remainder goes to the first entries of the whole list";
}

TEST(Utils, DigestsMatchThePublishedTestVectors) {
    const struct {
        const char* in;
        const char* md5;
    } rfc1321[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& v : rfc1321) EXPECT_EQ(Utils::md5(v.in), v.md5) << v.in;
    EXPECT_EQ(Utils::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(Utils::crc32(""), 0u);
    EXPECT_EQ(Utils::crc32(std::vector<uint8_t>{'a'}), 0xE8B7BE43u);
    EXPECT_EQ(Utils::md5(std::vector<uint8_t>{'a', 'b', 'c'}), "900150983cd24fb0d6963f7d28e17f72");

    const auto path = std::filesystem::temp_directory_path() / ("sg-digest-" + std::to_string(::getpid()));
    {
        // The inner scope closes the stream, so the 900000 bytes are flushed before the digests
        // read the file.
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 100000; ++i) out << "123456789";  // spans many read blocks
    }
    std::string all;
    for (int i = 0; i < 100000; ++i) all += "123456789";
    EXPECT_EQ(Utils::md5file(path), Utils::md5(all));
    EXPECT_EQ(Utils::crc32file(path), Utils::crc32(all));
    std::filesystem::remove(path);
    EXPECT_THROW(Utils::md5file(path), std::runtime_error);
    EXPECT_THROW(Utils::crc32file(path), std::runtime_error);
}

TEST(Utils, TheClockCountsLocalTicksFromTheYearOne) {
    setenv("TZ", "UTC", 1);
    tzset();
    platform::Clock::setOverride(1714521600123);  // 2024-05-01 00:00:00.123
    // A tick is 100 ns: a day has 864000000000 of them and the 123 ms add 1230000. The seconds and
    // the date below drop that fraction.
    EXPECT_EQ(Utils::getServerTicks(), 739006LL * 864'000'000'000 + 1'230'000);
    EXPECT_EQ(Utils::getServerSec() / 86400, 739006);
    EXPECT_EQ(Utils::getServerDateTime(), (DateTime{2024, 5, 1, 0, 0, 0}));
    EXPECT_EQ(DateTime::fromTicks(DateTime{1999, 12, 31, 23, 59, 59}.ticks()), (DateTime{1999, 12, 31, 23, 59, 59}));
    platform::Clock::setOverride(std::nullopt);
}

TEST(Utils, WalksAndGreyingOfASubtree) {
    auto root = Node::createUI("root", nullptr);
    auto a = Node::createUI("a", root);
    Node::createUI("a1", a);
    auto b = Node::createUI("b", root);
    std::vector<std::string> order;
    for (const auto& n : Utils::GetTransforms(root)) order.push_back(n->name());
    // A parent comes before its children, and a subtree is finished before the next sibling;
    // breadth-first order would put b before a1.
    EXPECT_EQ(order, (std::vector<std::string>{"root", "a", "a1", "b"}));

    auto* ia = a->addComponent<platform::Image>();
    auto* ib = b->addComponent<platform::Image>();
    EXPECT_EQ(Utils::GetComs<platform::Graphic>(root).size(), 2u);
    // The table is shared by the process, so an earlier entry could hide the missing-material
    // case.
    Mats::s.clear();
    EXPECT_THROW(Utils::greyAll(root), KeyNotFoundError) << "UI-Grey must be registered";
    auto grey = std::make_shared<platform::Material>();
    grey->name = "UI-Grey";
    grey->shader = platform::ShaderKind::UIGrey;
    Mats::s.set("UI-Grey", grey);
    Utils::greyAll(root);
    EXPECT_EQ(ia->material, grey);
    EXPECT_EQ(ib->material, grey);
    Utils::normalAll(root);
    ASSERT_TRUE(ia->material);
    EXPECT_EQ(ia->material->name, "Default UI Material");
    EXPECT_EQ(ia->material->shader, platform::ShaderKind::UIDefault);
    // Both images share one default material instance.
    EXPECT_EQ(ib->material, ia->material);
    Utils::greyAll(Node::createUI("empty", nullptr));  // nothing to do
    Mats::s.clear();
}

TEST(Lists, TextsJoinsComparisonsAndShuffles) {
    const std::vector<int32_t> l{1, 2, 3};
    EXPECT_EQ(Lists::ToString(l), "List<int32>{ 1,2,3 }");
    // The numbers are a start index and a count: from index 1, two entries give 2-3. Starting at 2
    // would need index 3, so it throws.
    EXPECT_EQ(Lists::Join(l, "-", 1, 2), "2-3");
    EXPECT_EQ(Lists::Join(l, "-", 1, 0), "");
    EXPECT_THROW(Lists::Join(l, "-", 2, 2), std::out_of_range);
    EXPECT_EQ(Lists::Join(std::vector<std::optional<std::string>>{"a", std::nullopt, "c"}, ","), "a,,c");
    const std::vector<int32_t> empty;
    EXPECT_TRUE(Lists::IsSame(&empty, &empty));
    // Null and empty are different, while two nulls are the same.
    EXPECT_FALSE(Lists::IsSame(&empty, static_cast<const std::vector<int32_t>*>(nullptr)));
    EXPECT_TRUE(Lists::IsSame(static_cast<const std::vector<int32_t>*>(nullptr), static_cast<const std::vector<int32_t>*>(nullptr)));
    EXPECT_FALSE(Lists::IsSame(&l, &empty));
    EXPECT_EQ(Lists::ArrayIndexOf(l, 3), 2);
    EXPECT_EQ(Lists::ArrayIndexOf(l, 4), -1);
    auto shuffled = Lists::GetRandomNumArr(50);
    // Sorting removes the randomness: a correct shuffle of 50 holds 0 to 49 once each.
    Lists::ArraySort(shuffled);
    for (int32_t i = 0; i < 50; ++i) EXPECT_EQ(shuffled[static_cast<size_t>(i)], i);
}

TEST(Hex, BytesAndBack) {
    EXPECT_EQ(Hex::ToHex({10, 255}), "0a ff");
    EXPECT_EQ(Hex::ToHex({}), "");
    EXPECT_EQ(Hex::ToBytes("0a ff"), (std::vector<uint8_t>{10, 255}));
    EXPECT_TRUE(Hex::ToBytes("").empty());
    try {
        // Only lower-case pairs are accepted; the error names the whole pair FF.
        Hex::ToBytes("0a FF");
        FAIL();
    } catch (const KeyNotFoundError& e) {
        EXPECT_STREQ(e.what(), "The given key（FF） was not present in the dictionary.");
    }
}
