// The seven-day sign-in: the calendar, the collect popup and the menu's badge,
// played through scripted input on a controlled local clock.
#include <gtest/gtest.h>

#include "data/datas_manager.h"
#include "platform/scene/image.h"
#include "screens/sign.h"
#include "screens/sign_lingqu.h"
#include "sdk/nubo_mirra_sdk_behavior.h"
#include "tests/collect/collect_fixture.h"
#include "tests/support/log_capture.h"

namespace collect_test {
namespace {

struct SignIn : CollectTest {
    // The calendar at a glance: "R" a reached day waiting to be collected, "C"
    // a collected day, "." a day not reached; anything else is a fault.
    std::string calendar() {
        std::string s;
        for (const auto& item : popup<Sign>().items) {
            const bool reach = item->reach->activeSelf(), stamp = item->yilingqu->activeSelf();
            s += reach && stamp ? 'C' : reach ? 'R' : stamp ? '?' : '.';
        }
        return s;
    }
    void openCalendar() {
        click("container/pages/container/Menu/top/签到");
        frames(kOpenFrames);
    }
    void clickDay(int day) { clickPopup("Sign/items/item" + std::to_string(day - 1)); }
    bool collectOpen() { return popups().isOpen(&popup<SignLingqu>()); }
    // Collects the waiting day with the single reward and waits for the coins to land.
    void collect(int day) {
        clickDay(day);
        ASSERT_TRUE(collectOpen()) << "day " << day;
        clickPopup("SignLingqu/lingqu", 200);
    }
    int32_t count() const { return userStorage->签到次数; }
};

TEST_F(SignIn, ANewPlayerCollectsDayOneOnly) {
    EXPECT_TRUE(dotShown());
    openCalendar();
    EXPECT_EQ(calendar(), "R......");
    auto& items = popup<Sign>().items;
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[6]->container->find("day")->getComponent<Txt>()->text(), "第7天");
    EXPECT_EQ(items[6]->reach->find("day")->getComponent<Txt>()->text(), "第7天");
    EXPECT_EQ(items[6]->container->find("icon")->getComponent<platform::Image>()->sprite->name, "聚宝盆");

    clickDay(3);
    EXPECT_TRUE(toastShown());
    EXPECT_EQ(toastText(), "未达到！");
    EXPECT_FALSE(collectOpen());

    // Closing the collect popup leaves the reward waiting.
    clickDay(1);
    ASSERT_TRUE(collectOpen());
    EXPECT_EQ(popup<SignLingqu>().txt->text(), "x50");
    clickPopup("SignLingqu/close");
    EXPECT_FALSE(collectOpen());
    EXPECT_EQ(calendar(), "R......");
    EXPECT_EQ(count(), 0);

    collect(1);
    EXPECT_FALSE(collectOpen());
    EXPECT_EQ(coins(), 88 + 50);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(calendar(), "C......");
    EXPECT_FALSE(dotShown()) << "the badge follows without reopening the menu";

    clickDay(1);
    EXPECT_EQ(toastText(), "已领取！");
    EXPECT_FALSE(collectOpen());
    clickDay(2);
    EXPECT_EQ(toastText(), "未达到！");

    // The claim is kept: the same day after a restart, there is nothing to collect.
    restart();
    EXPECT_FALSE(dotShown());
    openCalendar();
    EXPECT_EQ(calendar(), "C......");
    EXPECT_EQ(coins(), 88 + 50);
}

TEST_F(SignIn, TheNextLocalDayMakesTheNextDayReachable) {
    openCalendar();
    collect(1);
    // One second before midnight it is still the same day.
    advanceClock(14 * kHourMs - 1000);
    restart();
    openCalendar();
    EXPECT_EQ(calendar(), "C......");
    EXPECT_FALSE(dotShown());

    advanceClock(2000);
    restart();
    EXPECT_TRUE(dotShown());
    openCalendar();
    EXPECT_EQ(calendar(), "CR.....");
    collect(2);
    EXPECT_EQ(calendar(), "CC.....");
    EXPECT_EQ(coins(), 88 + 50 + 80);

    // A game left running across midnight offers the new day within a second,
    // on the open calendar and on the badge.
    advanceClock(kDayMs);
    frames(61);
    EXPECT_EQ(calendar(), "CCR....");
    EXPECT_TRUE(dotShown());
    // Missed days cost nothing: two days later the cycle goes on where it was.
    advanceClock(2 * kDayMs);
    collect(3);
    EXPECT_EQ(calendar(), "CCC....");
    EXPECT_EQ(count(), 3);
}

TEST_F(SignIn, TheMenuShowsTheNewDaysDotAsItComesBackFromTheGame) {
    openCalendar();
    collect(1);
    clickPopup("Sign/close");
    EXPECT_FALSE(dotShown());
    click("container/pages/container/Menu/inner/开始游戏");
    frames(kOpenFrames);
    ASSERT_FALSE(menu->activeInHierarchy());

    // Midnight passes during play; the menu finds the new day as it returns.
    advanceClock(kDayMs);
    frames(120);
    click("container/pages/container/Game/top/暂停");
    frames(kOpenFrames);
    click("container/popups/container2/Pause/exit");
    EXPECT_TRUE(menu->activeInHierarchy());
    EXPECT_TRUE(dotShown());
    frames(kOpenFrames);
    openCalendar();
    EXPECT_EQ(calendar(), "CR.....");
}

TEST_F(SignIn, AfterTheSeventhCollectionAllSevenShowCollectedUntilTheNextDay) {
    userStorage->签到次数 = 13;  // the sixth day of the second cycle collected, on an earlier day
    openCalendar();
    EXPECT_EQ(calendar(), "CCCCCCR");
    collect(7);
    EXPECT_EQ(coins(), 88 + 500);
    EXPECT_EQ(count(), 14);
    EXPECT_EQ(calendar(), "CCCCCCC");
    clickDay(7);
    EXPECT_EQ(toastText(), "已领取！");

    advanceClock(13 * kHourMs);  // 23:00
    restart();
    openCalendar();
    EXPECT_EQ(calendar(), "CCCCCCC");

    advanceClock(2 * kHourMs);  // 01:00 the next day
    restart();
    openCalendar();
    EXPECT_EQ(calendar(), "R......");
    collect(1);
    EXPECT_EQ(calendar(), "C......");
}

TEST_F(SignIn, TheDoubledRewardComesThroughTheRewardedVideoAndIsPaidOnce) {
    DatasManager::SignDatas[0]->Coins = 100;
    LogCapture log;
    openCalendar();
    clickDay(1);
    EXPECT_EQ(popup<SignLingqu>().txt->text(), "x100");
    clickPopup("SignLingqu/watchVideo", 200);  // the variant without a host answers at once
    EXPECT_TRUE(log.contains("NuboSignLingquAdCallback : 222"));
    EXPECT_FALSE(collectOpen());
    EXPECT_EQ(coins(), 88 + 200);
    EXPECT_EQ(count(), 1);

    // Another answer of the same video pays nothing: the day has been paid.
    Const::sdk->mirrasdk->myMirraRewardAdCallbackDelegate("222");
    frames(200);
    EXPECT_EQ(coins(), 88 + 200);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(calendar(), "C......");
}

TEST_F(SignIn, ACalendarLongerThanTheTableHidesTheDaysWithoutAReward) {
    DatasManager::SignDatas.resize(5);
    LogCapture log;
    Sign sign;
    sign.init(popups().container1);
    EXPECT_EQ(sign.items.size(), 5u);
    EXPECT_TRUE(log.contains("木有签到奖励：第6天\n"));
    EXPECT_TRUE(log.contains("木有签到奖励：第7天\n"));
    EXPECT_FALSE(sign.container->find("items/item5")->activeSelf());
    EXPECT_TRUE(sign.container->find("items/item4")->activeSelf());
    sign.container->destroy();
}

}  // namespace
}  // namespace collect_test
