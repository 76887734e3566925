// An item kind that cannot be made (its template missing or broken, its row gone
// from the item table) takes nothing from the player: the saved items of that
// kind stay in the save until an install that can make them again restores
// them, and a coin that cannot be made is not paid for.
#include "board/moneys.h"
#include "framework/run_stats.h"
#include "runtime/prefabs.h"
#include "tests/board/board_fixture.h"

namespace board_test {

namespace {

enum class Broken { NoTemplate, TemplateWithoutBody, NoTableRow };

const char* nameOf(Broken b) {
    switch (b) {
        case Broken::NoTemplate: return "no template";
        case Broken::TemplateWithoutBody: return "a template without a body";
        case Broken::NoTableRow: return "no row in the item table";
    }
    return "";
}

void breakKind(const std::string& kind, Broken b) {
    switch (b) {
        case Broken::NoTemplate: Prefabs::s.remove(kind); break;
        case Broken::TemplateWithoutBody:
            Prefabs::s.set(kind, platform::Template::parse("{\"name\": \"" + kind + "\"}", "Prefab/" + kind + ".json"));
            break;
        case Broken::NoTableRow: DatasManager::ItemDatasByName.remove(kind); break;
    }
}

// Three kinds on the board, each at its own place on the deck.
Dict<std::string, std::vector<int32_t>> smallBoard() {
    Dict<std::string, std::vector<int32_t>> layout;
    layout.set("金币", {-10000, 2000, -40000, 0, 0, 0, 10000, 2000, -40000, 0, 900000, 0});
    layout.set("宝箱10", {0, 3000, -30000, 0, 0, 0});
    layout.set("钻石", {15000, 3000, -20000, 0, 450000, 0});
    return layout;
}

}  // namespace

TEST_F(BoardTest, SavedItemsOfAKindThatCannotBeMadeStayInTheSaveAndComeBackOnceItCanBe) {
    const struct {
        const char* kind;
        Broken broken;
    } cases[] = {
        {"宝箱10", Broken::NoTemplate},
        {"宝箱10", Broken::TemplateWithoutBody},
        {"宝箱10", Broken::NoTableRow},
        {"金币", Broken::TemplateWithoutBody},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + ": " + nameOf(c.broken));
        stopGame();
        startGame();
        const auto layout = smallBoard();
        const std::vector<int32_t> saved = layout.at(c.kind);
        userStorage->_items = layout;
        breakKind(c.kind, c.broken);
        showGame();
        EXPECT_EQ(itemCount(c.kind), 0u);
        EXPECT_EQ(itemCount(), 4u - saved.size() / 6) << "the other kinds are on the board";
        game()->pause();  // saves the board
        ASSERT_TRUE(userStorage->_items->containsKey(c.kind));
        EXPECT_EQ(userStorage->_items->at(c.kind), saved) << "kept as it was saved";
        EXPECT_EQ(userStorage->_items->size(), 3u);
        game()->resume();
        frames(30);
        game()->pause();  // a second save keeps them too
        EXPECT_EQ(userStorage->_items->at(c.kind), saved);
        // The next start on a sound install makes them again.
        stopGame();
        startGame();
        showGame();
        EXPECT_EQ(itemCount(c.kind), saved.size() / 6);
        EXPECT_EQ(itemCount(), 4u);
    }
}

TEST_F(BoardTest, ACoinThatCannotBeMadeIsNotPaidFor) {
    for (Broken broken : {Broken::NoTemplate, Broken::TemplateWithoutBody}) {
        SCOPED_TRACE(nameOf(broken));
        stopGame();
        startGame();
        showBareGame();
        breakKind("金币", broken);
        const int64_t before = coins();
        hold(60);
        frames(61);
        EXPECT_EQ(coins(), before);
        EXPECT_EQ(RunStats::coinsFired, 0);
        EXPECT_EQ(itemCount(), 0u);
        EXPECT_EQ(main->moneys->flightsInAir(), 0u);
    }
}

}  // namespace board_test
