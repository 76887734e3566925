// A saved board beyond what the board can take (a crafted or damaged save) is
// rebuilt bounded: at most RestoreBound::kMostRestoredItems items, none laid
// into a crowd of others, prizes first. Coins left out go back into the purse,
// prizes left out stay in the save; a board that play leaves is rebuilt whole.
#include "board/money.h"
#include "board/moneys.h"
#include "board/restore_bound.h"
#include "tests/board/board_fixture.h"

namespace board_test {

namespace {

using Layout = Dict<std::string, std::vector<int32_t>>;

// `n` items of a kind in columns `deep` high, the columns on a grid over the deck.
std::vector<int32_t> columns(int n, int deep, float spacing, float x0 = -2.4f, float z0 = -6.5f) {
    std::vector<int32_t> out;
    const int perRow = 18;
    for (int i = 0; i < n; ++i) {
        const int column = i / deep, level = i % deep;
        const float x = x0 + spacing * static_cast<float>(column % perRow);
        const float z = z0 + spacing * static_cast<float>(column / perRow);
        const float y = 0.1f + 0.081f * static_cast<float>(level);
        for (float v : {x, y, z, 0.f, 0.f, 0.f}) out.push_back(D3::savedValue(v));
    }
    return out;
}

size_t savedItems(const Layout& layout) {
    size_t n = 0;
    for (const auto& [kind, list] : layout) n += list.size() / 6;
    return n;
}

}  // namespace

TEST_F(BoardTest, ASavedBoardBeyondWhatTheBoardCanTakeIsRebuiltBounded) {
    constexpr size_t kMost = RestoreBound::kMostRestoredItems;
    const struct {
        const char* name;
        Layout layout;
        size_t built;       // items on the board
        int64_t purse;      // coins back into the purse
        size_t prizesAside; // prizes kept in the save off the board
    } cases[] = {
        {"the starting heap", D3::startingLayout(), 482, 0, 0},
        {"20,020 coins stacked 65 deep", {{"金币", columns(20020, 65, 0.28f)}}, kMost, 20020 - int64_t{kMost}, 0},
        {"3,000 coins in one place", {{"金币", columns(3000, 1, 0.f, 0.f, -2.f)}}, RestoreBound::kMostCrowded,
         3000 - RestoreBound::kMostCrowded, 0},
        {"2,600 chests and 100 coins", {{"金币", columns(100, 1, 0.5f)}, {"宝箱10", columns(2600, 2, 0.5f)}}, kMost,
         100, 2600 - kMost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stopGame();
        startGame();
        userStorage->_items = c.layout;
        const int64_t before = coins();
        showGame();
        EXPECT_EQ(itemCount(), c.built);
        EXPECT_LE(static_cast<size_t>(platform::Physics::stats().dynamic), c.built);
        EXPECT_EQ(coins(), before + c.purse);
        EXPECT_EQ(main->moneys->s.at("金币")->value, coins()) << "the purse shows them";
        const size_t aside = d3()->unbuiltItems.containsKey("宝箱10") ? d3()->unbuiltItems.at("宝箱10").size() / 6 : 0;
        EXPECT_EQ(aside, c.prizesAside);
        // The next start finds the board as it was rebuilt, and the purse pays nothing twice.
        EXPECT_EQ(savedItems(*userStorage->_items), c.built + c.prizesAside);
        stopGame();
        startGame();
        const int64_t kept = coins();
        EXPECT_EQ(kept, before + c.purse);
        showGame();
        EXPECT_EQ(coins(), kept);
        EXPECT_EQ(itemCount(), c.built);
    }
}

}  // namespace board_test
