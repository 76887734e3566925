// The whole game with the Java test host on a real JVM: the shell wires the
// bridge on "Sdk", the loading page leaves for the menu only on the host's
// login answer, and the rewarded videos of the gift and of the sign-in pay only
// on the host's answer that a video was watched. Every host message here comes
// from a Java thread, as a real host's would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/moneys.h"
#include "data/datas_manager.h"
#include "screens/gift.h"
#include "screens/loading.h"
#include "screens/menu.h"
#include "screens/sign.h"
#include "screens/sign_badge.h"
#include "screens/sign_lingqu.h"
#include "tests/game/game_fixture.h"
#include "tests/host/jvm/test_jvm.h"
#include "ui/pages.h"
#include "ui/popups.h"

namespace {

using Calls = std::vector<std::string>;

constexpr const char* kTop = "container/popups/container2/";
constexpr const char* kMenu = "container/pages/container/Menu/";
// The loading bar's fill (0.5 s) and a frame for the login request.
constexpr int kLoadingFrames = 32;
// A popup's rise, or a page's slide, and a frame to spare.
constexpr int kOpenFrames = 32;
// Long enough for every flying icon of a credit to land.
constexpr int kFlights = 150;
// Long enough for any answer the host had in mind; the test host sends only
// what a test tells it to.
constexpr int kPatience = 240;

struct HostedGame : game_test::GameTest {
    std::shared_ptr<platform::host::JavaClass> host;

    void SetUp() override {
        host = test_jvm::host();  // the JVM first: the bridge of the run talks to it
        ASSERT_TRUE(host);
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        // The fixture starts the frame loop afresh; the host's messages come in
        // its Input phase, as after the JVM's own start.
        platform::host::HostMessages::reset();
        platform::host::HostMessages::attachToFrame();
    }
    void TearDown() override {
        EXPECT_EQ(test_jvm::vmOutput().find("WARNING"), std::string::npos) << test_jvm::vmOutput();
        GameTest::TearDown();
        platform::host::HostMessages::reset();
    }

    Calls takeCalls() {
        Calls c = test_jvm::calls(*host);
        host->callVoid("reset");
        return c;
    }
    // The host reports, from a thread of its own.
    void hostSends(const std::string& message) {
        EXPECT_EQ(host->callString("sendFromThread", {"callFormDevice", message}), "test-host-sender");
    }
    bool onMenu() { return main->pages->currPage == main->pages->getPage<Menu>(); }
    bool onLoading() { return main->pages->currPage == main->pages->getPage<Loading>(); }
    // The loading page's login, answered at once by the host.
    void reachMenu() {
        host->callVoid("answer", {"0", R"({"type":0,"param":"player-1"})"});
        frames(kLoadingFrames + 2 + kOpenFrames);
        ASSERT_TRUE(onMenu());
        takeCalls();
    }
};

TEST_F(HostedGame, TheMenuComesOnlyAfterTheHostAnswersTheLogin) {
    // The start-up hands the host its object's name and the advert units of
    // the configuration, banner, interstitial and video in that order.
    EXPECT_EQ(takeCalls(), (Calls{"initPlugin(Sdk)", R"(calledFromMirra(9|{"bannerId":")" +
                                                         DatasManager::穿山甲Banner广告ID安卓 + R"(","insertId":")" +
                                                         DatasManager::穿山甲插屏广告ID安卓 + R"(","rewardId":")" +
                                                         DatasManager::穿山甲视频广告ID安卓 + R"("}))"}));
    frames(kLoadingFrames);
    EXPECT_EQ(takeCalls(), Calls{"calledFromMirra(0|login)"}) << "once the bar has filled";

    // No answer, or messages that are no login answer: the game waits.
    frames(kPatience);
    EXPECT_TRUE(onLoading());
    for (const char* notALogin : {R"({"type":0})", R"({"type":12,"rewardAdClose":"x"})", R"({"type":4,"param":"x"})",
                                  R"({"type":"zero","param":"x"})", "not json"}) {
        hostSends(notALogin);
        frames(kOpenFrames);
        EXPECT_TRUE(onLoading()) << notALogin;
    }
    EXPECT_FALSE(main->moneys->container->activeInHierarchy());

    // The answer: the menu slides in, then the currency bar shows.
    hostSends(R"({"type":0,"param":"player-1"})");
    frames(1);
    EXPECT_TRUE(onMenu());
    frames(kOpenFrames);
    EXPECT_TRUE(main->moneys->container->activeInHierarchy());
    EXPECT_TRUE(takeCalls().empty()) << "the menu asks nothing of the host";

    // A second answer of the same login leaves the menu be.
    main->pages->show<Loading>(Dir::None, 0.f);
    hostSends(R"({"type":0,"param":"player-1"})");
    frames(kOpenFrames);
    EXPECT_TRUE(onLoading());
}

TEST_F(HostedGame, TheGiftPaysOnlyForEachVideoTheHostReportsWatched) {
    reachMenu();
    click(main->moneys->container->path().substr(7) + "/金币/add_", 0);
    frames(kOpenFrames);
    Gift* gift = main->popups->getPopup<Gift>();
    ASSERT_TRUE(main->popups->isOpen(gift));
    const int64_t before = coins();

    click(std::string(kTop) + "Gift/watchVideo");
    EXPECT_EQ(takeCalls(), Calls{"calledFromMirra(12|111)"});
    frames(kPatience);
    EXPECT_EQ(coins(), before) << "no answer, no coins";
    // Messages that do not report a watched video pay nothing.
    for (const char* notWatched : {R"({"type":12})", R"({"type":12,"rewardAdClose":null})",
                                   R"({"type":0,"param":"player-1"})", R"({"type":"12 ","rewardAdClose":"x"})"}) {
        hostSends(notWatched);
        frames(kFlights);
        EXPECT_EQ(coins(), before) << notWatched;
    }

    hostSends(R"({"type":12,"rewardAdClose":"watched"})");
    frames(kFlights);
    EXPECT_EQ(coins(), before + Gift::kCoins);
    EXPECT_TRUE(main->popups->isOpen(gift)) << "the player may watch again";
    // The host may report a second video for the same request: it pays again.
    hostSends(R"({"type":12,"rewardAdClose":"watched"})");
    frames(kFlights);
    EXPECT_EQ(coins(), before + 2 * Gift::kCoins);
}

TEST_F(HostedGame, TheDoubledSignInRewardWaitsForTheHostsVideo) {
    DatasManager::SignDatas[0]->Coins = 100;
    reachMenu();
    click(std::string(kMenu) + "top/签到");
    frames(kOpenFrames);
    click(std::string(kTop) + "Sign/items/item0");
    frames(kOpenFrames);
    SignLingqu* lingqu = main->popups->getPopup<SignLingqu>();
    ASSERT_TRUE(main->popups->isOpen(lingqu));
    const int64_t before = coins();

    click(std::string(kTop) + "SignLingqu/watchVideo");
    EXPECT_EQ(takeCalls(), Calls{"calledFromMirra(12|111)"});
    frames(kPatience);
    hostSends(R"({"type":12})");
    frames(kFlights);
    EXPECT_EQ(coins(), before);
    EXPECT_EQ(userStorage->签到次数, 0);
    EXPECT_TRUE(main->popups->isOpen(lingqu)) << "the day still waits";

    hostSends(R"({"type":12,"rewardAdClose":"watched"})");
    frames(kFlights);
    EXPECT_EQ(coins(), before + 200);
    EXPECT_EQ(userStorage->签到次数, 1);
    EXPECT_FALSE(main->popups->isOpen(lingqu));
    EXPECT_FALSE(main->pages->getPage<Menu>()->签到->dot->activeSelf());
}

}  // namespace
