// The board's layout in the save record: six values per item, rounded half to
// even at 0.0001, restored to the same places and orientations.
#include <cmath>
#include <limits>

#include "data/json.h"
#include "platform/core/random.h"
#include "tests/board/board_fixture.h"
#include "tests/support/log_capture.h"

namespace board_test {

namespace {

// The angle of the turn from one orientation to the other, from the difference
// quaternion's parts (acos near 1 would lose the small angles).
double degreesBetween(const platform::Quat& a, const platform::Quat& b) {
    const platform::Quat d = a.inverse() * b;
    const double v = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    return 2.0 * std::atan2(v, std::fabs(double(d.w))) * 180.0 / 3.141592653589793;
}

}  // namespace

TEST(SavedValue, RoundsTheSinglePrecisionProductHalfToEven) {
    const struct {
        float product;
        int32_t saved;
    } cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-1.5f, -2}, {-0.5f, 0}, {3.49f, 3}};
    for (const auto& c : cases) EXPECT_EQ(D3::roundSaved(c.product), c.saved) << c.product;
    EXPECT_EQ(D3::savedValue(0.25f), 2500);
    EXPECT_EQ(D3::savedValue(359.99997f), 3600000);
    // Far off the board the value is clamped to what the record can hold.
    EXPECT_EQ(D3::savedValue(1e6f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(D3::savedValue(-1e6f), std::numeric_limits<int32_t>::min());
}

TEST_F(BoardTest, SavingAndRestoringKeepsPlacesWithinAHalfUnitAndOrientationsEqual) {
    showBareGame();
    d3()->holdMovingParts(true);
    const char* kinds[] = {"金币", "钻石", "宝箱10", "宝箱20", "宝箱50", "如意", "炸弹", "令牌", "葫芦"};
    struct Placed {
        std::string kind;
        Vec3 pos;
        platform::Quat rot;
    };
    std::vector<Placed> placed;
    for (int i = 0; i < 60; ++i) {
        const std::string kind = kinds[i % 9];
        const Vec3 pos{platform::Random::range(-2.7f, 2.7f), platform::Random::range(-0.05f, 2.8f),
                       platform::Random::range(-6.9f, 2.4f)};
        // Euler angles anywhere, edges of the range included.
        Vec3 e{platform::Random::range(0.f, 360.f), platform::Random::range(-720.f, 720.f),
               platform::Random::range(0.f, 359.99997f)};
        if (i == 1) e = {359.99997f, 0.f, 359.99997f};
        auto rb = d3()->addItem(kind, pos, e, false);
        placed.push_back({kind, rb->node()->localPosition(), rb->node()->localRotation()});
    }
    d3()->saveItems();
    const auto saved = *userStorage->_items;
    for (const auto& [kind, list] : saved) EXPECT_EQ(list.size() % 6, 0u) << kind;
    d3()->clearItems();
    EXPECT_FALSE(d3()->items.has_value());
    d3()->restoreItems();
    // Restored kind by kind in the record's order, each kind's items in their order.
    std::map<std::string, std::vector<const Placed*>> byKind;
    for (const auto& p : placed) byKind[p.kind].push_back(&p);
    std::map<std::string, size_t> next;
    ASSERT_EQ(itemCount(), placed.size());
    for (const NodePtr& n : itemNodes()) {
        const Placed& p = *byKind[n->name()][next[n->name()]++];
        const Vec3 q = n->localPosition();
        EXPECT_NEAR(q.x, p.pos.x, 0.00005f);
        EXPECT_NEAR(q.y, p.pos.y, 0.00005f);
        EXPECT_NEAR(q.z, p.pos.z, 0.00005f);
            // Within what the Euler angles of single precision can tell apart.
        EXPECT_LT(degreesBetween(n->localRotation(), p.rot), 0.001) << n->name();
    }
    // The record's keys come in the order the kinds first occur on the board.
    std::vector<std::string> keys = saved.keys();
    EXPECT_EQ(keys, (std::vector<std::string>(kinds, kinds + 9)));
}

TEST_F(BoardTest, ABoardOfCoinsOnlySavesUnderOneKey) {
    showBareGame();
    d3()->holdMovingParts(true);
    for (int i = 0; i < 5; ++i) d3()->addItem("金币", {0.1f * static_cast<float>(i), 0.05f, -5.f}, {0, 0, 0}, false);
    d3()->saveItems();
    ASSERT_EQ(userStorage->_items->keys(), (std::vector<std::string>{"金币"}));
    EXPECT_EQ(userStorage->_items->at("金币").size(), 30u);
}

TEST_F(BoardTest, PausingSavesTheBoardAndClearingItKeepsTheRecordForTheNextShow) {
    showGame();
    hold(30);
    frames(40);
    const size_t onBoard = itemCount();
    game()->pause();
    frames(1);  // the record writes itself
    ASSERT_TRUE(userStorage->_items);
    size_t saved = 0;
    for (const auto& [kind, list] : *userStorage->_items) saved += list.size() / 6;
    EXPECT_EQ(saved, onBoard);
    // The game reset drops the board; the record keeps the layout.
    d3()->clearItems();
    EXPECT_FALSE(d3()->items.has_value());
    d3()->saveItems();  // nothing to save: the record is left as it is
    EXPECT_TRUE(userStorage->_items);
    game()->resume();
    main->pages->show("Menu", Dir::None, 0.f, {});
    frames(2);
    main->pages->show("Game", Dir::None, 0.f, {});
    frames(1);
    EXPECT_EQ(itemCount(), onBoard);
}

TEST_F(BoardTest, ADamagedLayoutLosesOnlyWhatIsDamaged) {
    auto& layout = userStorage->_items.emplace();
    layout.add("金币", {1000, 500, -50000, 0, 0, 0, -1000, 500, -50000, 0, 900000, 0, 7, 7, 7});
    layout.add("木牛", {0, 500, -40000, 0, 0, 0});
    layout.add("炸弹", {0, 3000, -45000, 0, 0, 0});
    LogCapture log;
    showGame();
    EXPECT_EQ(itemCount("金币"), 2u) << "the incomplete group at the end is left out";
    EXPECT_EQ(itemCount("炸弹"), 1u);
    EXPECT_EQ(itemCount(), 3u);
    EXPECT_TRUE(log.contains("木有道具：木牛"));
}

TEST_F(BoardTest, ANewSaveStartsOnTheBuiltInHeap) {
    ASSERT_FALSE(userStorage->_items.has_value());
    showGame();
    const auto expected = D3::startingLayout();
    ASSERT_TRUE(userStorage->_items);
    EXPECT_EQ(JSON::Encode(*userStorage->_items), JSON::Encode(expected));
    const std::map<std::string, size_t> composition{{"金币", 473}, {"钻石", 4}, {"宝箱10", 1},
                                                    {"宝箱50", 2}, {"如意", 1},  {"炸弹", 1}};
    for (const auto& [kind, n] : composition) EXPECT_EQ(itemCount(kind), n) << kind;
    EXPECT_EQ(itemCount(), 482u);
}

TEST_F(BoardTest, PrizesDropEveryEightToFourteenSecondsOfRunningGame) {
    showBareGame();
    d3()->holdMovingParts(true);
    // Time while the game is paused or hidden does not count.
    game()->pause();
    frames(60 * 20);
    game()->resume();
    EXPECT_EQ(itemCount(), 0u);
    int64_t first = -1;
    for (int i = 1; i <= 60 * 15 && first < 0; ++i) {
        frames(1);
        if (itemCount() > 0) first = i;
    }
    EXPECT_GE(first, 8 * 60);
    EXPECT_LE(first, 14 * 60 + 1);
    const NodePtr prize = itemNodes().front();
    EXPECT_NE(prize->name(), "金币") << "coins are not dropped";
    const Vec3 p = prize->localPosition();
    EXPECT_NEAR(p.x, 0, 1.7f);
    EXPECT_NEAR(p.z, -3.2f, 0.5f);
}

}  // namespace board_test
