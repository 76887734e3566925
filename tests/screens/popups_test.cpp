// The gift and the lottery's prize popups, opened as the game opens them and
// pressed where a player presses.
#include <gtest/gtest.h>

#include <set>

#include "board/moneys.h"
#include "data/datas_manager.h"
#include "platform/scene/image.h"
#include "screens/choujiang_chest.h"
#include "screens/choujiang_lingqu.h"
#include "screens/gift.h"
#include "tests/game/game_fixture.h"
#include "tests/support/log_capture.h"
#include "ui/popups.h"

namespace {

using game_test::GameTest;

constexpr const char* kTop = "container/popups/container2/";
// Long enough for every flying icon of a credit to land (2.2 s at most).
constexpr int kFlights = 150;

struct GiftTest : GameTest {};

TEST_F(GiftTest, EachVideoPaysItsCoinsAndThePopupStaysOpen) {
    LogCapture log;
    Gift* gift = main->popups->show<Gift>();
    int resumed = 0;
    gift->onHide = [&] { ++resumed; };
    frames(40);
    const int64_t before = coins();
    click(std::string(kTop) + "Gift/watchVideo");
    frames(kFlights);
    EXPECT_EQ(coins(), before + Gift::kCoins);
    EXPECT_TRUE(log.contains("NuboGiftAdCallback : 222"));
    EXPECT_TRUE(main->popups->isOpen(gift));
    click(std::string(kTop) + "Gift/watchVideo", 10);
    frames(kFlights);
    EXPECT_EQ(coins(), before + 2 * Gift::kCoins);

    // Closing runs the opener's action once; closing again does nothing.
    click(std::string(kTop) + "Gift/cancel");
    frames(40);
    EXPECT_FALSE(main->popups->isOpen(gift));
    EXPECT_EQ(resumed, 1);
    main->popups->hide<Gift>();
    frames(40);
    EXPECT_EQ(resumed, 1);
}

struct LotteryPrizeTest : GameTest {};

TEST_F(LotteryPrizeTest, CollectingPaysTheShownPointsOnce) {
    auto* lingqu = main->popups->show<ChoujiangLingqu>();
    lingqu->set(150);
    EXPECT_EQ(lingqu->chest->num, 150);
    EXPECT_EQ(lingqu->chest->txt->sprite->name, "150");
    frames(40);
    const int64_t before = points();
    const std::string button = std::string(kTop) + "ChoujiangLingqu/lingqu";
    click(button);
    // A second press while the popup sinks away pays nothing more.
    input.click(frame() + 2, "Canvas/" + button);
    frames(kFlights);
    EXPECT_EQ(points(), before + 150);
    EXPECT_FALSE(main->popups->isOpen(lingqu));
}

// Every chest of the reel draws from the lottery's amounts; one amount is all
// it can show.
TEST_F(LotteryPrizeTest, ChestsDrawOnlyTheLotteryAmounts) {
    auto* lingqu = main->popups->getPopup<ChoujiangLingqu>();
    const auto saved = DatasManager::积分抽奖范围;
    for (const std::vector<int32_t>& amounts : {std::vector<int32_t>{250}, std::vector<int32_t>{100, 150, 200, 250}}) {
        DatasManager::积分抽奖范围 = amounts;
        std::set<int32_t> seen;
        for (int i = 0; i < 200; ++i) {
            lingqu->chest->ran();
            seen.insert(lingqu->chest->num);
            EXPECT_EQ(lingqu->chest->txt->sprite->name, std::to_string(lingqu->chest->num));
        }
        EXPECT_EQ(seen, std::set<int32_t>(amounts.begin(), amounts.end()));
    }
    DatasManager::积分抽奖范围 = saved;
}

}  // namespace
