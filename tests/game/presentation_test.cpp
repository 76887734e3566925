// Collected prizes: one at a time each rises in front of the player, plays the
// show of its kind and gives its reward.
#include <limits>

#include <nlohmann/json.hpp>

#include "board/d3.h"
#include "board/money.h"
#include "runtime/tweens.h"
#include "tests/game/play_fixture.h"

namespace play_test {

namespace {

// The frame counts in these tests are built from this one, so they hold only while a frame is a
// sixtieth of a second of game time.
constexpr int kRise = 60;  // 1 s

// Starts from a bare board so that what lies in the prize queue is what a test put there with
// collect. The queue's front is the prize on show, and it leaves the queue when its show makes
// way.
struct PresentationTest : PlayTest {
    void SetUp() override {
        PlayTest::SetUp();
        showBareGame();
        d3()->holdMovingParts(true);
    }
    // The prize node being presented, if any.
    NodePtr head() const { return d3()->itemGos.empty() ? nullptr : d3()->itemGos.front(); }
    // Counts the prize on show as well as those waiting behind it.
    size_t queued() const { return d3()->itemGos.size(); }
    // Runs until the prizes collected so far have been presented and every
    // flying reward has landed.
    void settle() {
        frames(2);  // the board's next step collects what lies below the edge
        // Without the two frames above, both conditions could hold before the prize is even
        // queued, and the wait would end at once. A wait that reaches 900 frames returns too, so
        // the caller's own checks decide.
        runUntil([&] { return main->moneys->flightsInAir() == 0 && d3()->itemGos.empty(); }, 900);
        frames(40);
    }
};

}  // namespace

TEST_F(PresentationTest, APrizeRisesUprightInFrontOfThePlayerBeforeItsShow) {
    NodePtr chest = collect("宝箱10");
    // The tilt gives the later angle check its meaning: a chest that already stood upright would
    // pass without being turned.
    chest->setLocalEulerAngles({40, 70, 200});
    frames(2);
    ASSERT_EQ(head(), chest);
    EXPECT_NEAR(chest->localPosition().z, -7, 1e-4);
    EXPECT_LT(chest->localPosition().y, 0);
    // That makes 58 frames since the collection, just short of the full rise, hence the loose
    // tolerances on height and angles.
    frames(kRise - 4);
    EXPECT_NEAR(chest->localPosition().y, 2.5f, 0.05);
    const platform::Vec3 r = chest->localEulerAngles();
    // An angle slightly below zero may read as nearly 360, so the distance to the nearest full
    // turn is what counts: 359 gives min(359, 1) = 1 and passes.
    for (float a : {r.x, r.y, r.z}) EXPECT_LT(std::min(a, 360 - a), 2.f);
    EXPECT_TRUE(userStorage->_items) << "collecting a prize saves the board";
}

// Walks through the show by frame count: closed chest rising until 60, open with its points in the
// air at 63, still in place at 123, gone at 183.
TEST_F(PresentationTest, AChestOpensAfterItsRisePaysItsPointsAndFliesOff) {
    struct Case {
        const char* kind;
        int64_t points;
    };
    for (const Case& c : {Case{"宝箱10", 10}, Case{"宝箱20", 20}, Case{"宝箱50", 50}}) {
        SCOPED_TRACE(c.kind);
        // Read anew for each kind, since the points of the chests before stay on the account: 10,
        // then 30, then 80 in all.
        const int64_t before = points();
        collect(c.kind);
        frames(kRise);
        EXPECT_EQ(main->moneys->flightsInAir(), 0u);
        frames(3);
        EXPECT_EQ(main->moneys->flightsInAir(), 3u) << "the points fly as the chest opens";
        // The open chest is a node of its own, named after the kind with 开 added, as in 宝箱10开.
        NodePtr opened = d3()->container->find(std::string(c.kind) + "开");
        ASSERT_TRUE(opened);
        EXPECT_NEAR(opened->localPosition().y, 2.5f, 0.05) << "the open chest waits where the closed one was";
        frames(kRise);
        EXPECT_NEAR(opened->localPosition().y, 2.5f, 0.05);
        frames(kRise);
        EXPECT_TRUE(opened->destroyed());
        EXPECT_TRUE(d3()->itemGos.empty());
        // The chest leaving the queue does not mean that its points have landed, so the total is
        // read only after this wait.
        settle();
        EXPECT_EQ(points(), before + c.points);
    }
}

// The payout varies, so each of the four rounds checks the range and not a fixed sum.
TEST_F(PresentationTest, AGourdPaysTenToFourteenCoins) {
    for (int i = 0; i < 4; ++i) {
        const int64_t before = coins();
        collect("葫芦");
        settle();
        EXPECT_GE(coins() - before, 10);
        EXPECT_LE(coins() - before, 14);
    }
}

TEST_F(PresentationTest, ATokenDropsTwoPrizesAndARuyiRaisesTheWall) {
    // Taken before the token is added, so the difference of two at the end leaves no room for the
    // token itself: it must be off the item list by then.
    const size_t before = d3()->items->size();
    collect("令牌");
    frames(kRise * 2 + 2);
    EXPECT_EQ(d3()->items->size(), before + 2);
    EXPECT_TRUE(d3()->itemGos.empty());

    // The wall has to be down first, or the check after the 如意 would prove nothing.
    EXPECT_FALSE(d3()->墙->activeSelf());
    collect("如意");
    frames(kRise * 2 + 2);
    EXPECT_TRUE(d3()->墙->activeSelf());
    EXPECT_TRUE(d3()->itemGos.empty());
}

TEST_F(PresentationTest, ABombHurtsEveryLivingRoleByFifty) {
    // Two roles on the near side, where the dead are not replaced: one dead
    // already, one that the blast kills.
    std::vector<size_t> near;
    for (size_t i = 0; i < d3()->roles->size(); ++i)
        if (role(i)->container->position().z <= 2) near.push_back(i);
    ASSERT_GE(near.size(), 2u);
    role(near[0])->hurt(role(near[0])->__role->blood);
    // Less than the blast's 50, so this role shows that blood stops at 0 and does not go down to
    // -20.
    role(near[1])->__role->blood = 30;
    // Copied after both roles are prepared and before the bomb, so it holds what the blast finds.
    std::vector<int32_t> blood;
    for (const auto& r : *d3()->roles) blood.push_back(r->__role->blood);
    collect("炸弹");
    frames(2);
    // Counted once the bomb has been taken up, so that the growth from here on is the killed
    // role's coins alone.
    const size_t onBoard = d3()->items->size();
    frames(kRise * 2);
    EXPECT_EQ(d3()->items->size(), onBoard + static_cast<size_t>(role(near[1])->data->Fall))
        << "the role it killed drops its coins";
    // A role at 30 ends at max(0, 30 - 50) = 0, one at 100 at 50, and one already dead stays at 0
    // because nothing is taken off it.
    for (size_t i = 0; i < d3()->roles->size(); ++i)
        EXPECT_EQ(role(i)->__role->blood, std::max(0, blood[i] - (blood[i] > 0 ? 50 : 0))) << i;
    EXPECT_TRUE(role(near[1])->dead());
}

TEST_F(PresentationTest, AGemFliesToTheNextDarkSlotAndTheQueueGoesOnMeanwhile) {
    // With one gem stored, slot 0 is lit and slot 1 is the next dark one, which the checks below
    // watch.
    userStorage->gems = 1;
    game()->gemBar->refresh();
    collect("钻石");
    frames(2);
    collect("宝箱10");
    // The gem is now 62 frames on, past its rise and in flight, while the chest behind it has
    // become the only entry in the queue.
    frames(kRise);
    NodePtr flying = game()->container->find("钻石");
    ASSERT_TRUE(flying) << "the gem flies over the game page, under the popups";
    EXPECT_EQ(queued(), 1u) << "the next prize rises while the gem flies";
    EXPECT_FALSE(game()->gemBar->gems[1]->activeSelf());
    frames(kRise);
    EXPECT_TRUE(flying->destroyed());
    EXPECT_TRUE(game()->gemBar->gems[1]->activeSelf());
    EXPECT_EQ(userStorage->gems, 2);
}

TEST_F(PresentationTest, TheGemThatLightsTheLastSlotOpensTheLotteryOverAPausedGame) {
    havePopup<standins::Choujiang>();
    // One short of a full bar. The stored count drops to 0 with the next gem, yet the slots stay
    // lit, so the two are checked separately.
    userStorage->gems = 4;
    game()->gemBar->refresh();
    collect("钻石");
    frames(kRise * 2 + 4);
    EXPECT_EQ(userStorage->gems, 0);
    EXPECT_FALSE(game()->running());
    EXPECT_EQ(platform::Time::timeScale, 0.f);
    EXPECT_TRUE(open("Choujiang"));
    for (const auto& slot : game()->gemBar->gems) EXPECT_TRUE(slot->activeSelf()) << "lit until the lottery closes";
}

TEST_F(PresentationTest, ASaveAtTheEdgeOfItsAmountsPlaysOnWithoutWrapping) {
    constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
    constexpr int32_t kMost32 = std::numeric_limits<int32_t>::max();
    auto save = nlohmann::json::parse(platform::Prefs::getString(Const::storageKey()));
    save["times"] = kMost32;
    save["items"]["金币"] = kMost;
    save["items"]["积分"] = kMost;
    save["gems"] = kMost32;
    storedSave = save.dump();
    stopGame();
    startGame();
    showBareGame();
    d3()->holdMovingParts(true);
    havePopup<standins::Choujiang>();
    // A coin and a chest over the edge: their rewards land on full counters.
    collect("金币");
    collect("宝箱10");
    settle();
    EXPECT_EQ(coins(), kMost);
    EXPECT_EQ(points(), kMost);
    EXPECT_EQ(main->moneys->s.at("金币")->value, kMost) << "the counter shows what the save holds";
    EXPECT_EQ(userStorage->times, kMost32) << "the write counter stays at its top";
    // A gem on a bar that counts more gems than it has fills it.
    collect("钻石");
    frames(kRise * 2 + 4);
    EXPECT_EQ(userStorage->gems, 0);
    EXPECT_TRUE(open("Choujiang"));
}

TEST_F(PresentationTest, ThreePrizesOfOneFrameArePresentedOneAfterAnother) {
    NodePtr a = collect("令牌"), b = collect("如意"), c = collect("葫芦");
    frames(2);
    ASSERT_EQ(queued(), 3u);
    // The first (collected last in the board's backward walk) rises; the others wait below.
    NodePtr first = head();
    // Built by leaving out the head, so the test does not depend on which of the other two comes
    // next.
    std::vector<NodePtr> waiting;
    for (const NodePtr& n : {a, b, c})
        if (n != first) waiting.push_back(n);
    frames(kRise + kRise / 2);
    for (const NodePtr& n : waiting) EXPECT_NEAR(n->localPosition().y, -2, 1e-3) << n->name() << " waits";
    // This brings the count to 124 frames, enough for the two seconds of the first show.
    frames(kRise / 2 + 2);
    EXPECT_TRUE(first->destroyed());
    EXPECT_EQ(queued(), 2u);
    frames(5);
    EXPECT_GT(head()->localPosition().y, -2) << "the second rises only now";
    settle();
    for (const NodePtr& n : {a, b, c}) EXPECT_TRUE(n->destroyed());
}

TEST_F(PresentationTest, APrizeWithoutAShowDoesNotHoldUpTheOthers) {
    NodePtr stranger = platform::Node::create("玉玺", d3()->container);
    // Queued directly and not through the board's front edge, so it stands ahead of the chest,
    // which only the next board step adds.
    d3()->获得道具排队(stranger);
    NodePtr chest = collect("宝箱10");
    const int64_t before = points();
    frames(kRise + 2);  // it rises like any prize, then makes way
    EXPECT_TRUE(stranger->destroyed());
    EXPECT_EQ(head(), chest);
    settle();
    EXPECT_EQ(points(), before + 10);
}

TEST_F(PresentationTest, PrizesNotYetPaidOutliveAQuitOrAKillAndArePaidOnceAfterTheRestart) {
    struct Case {
        const char* what;
        std::vector<std::string> kinds;
        int framesBeforeQuit;  // after the board's step has collected them
        int64_t points;
        int32_t gems;
        bool orKilled;  // also when the process is killed, not only when it quits
    };
    const Case cases[] = {
        {"three chests and a bomb, the first rising", {"宝箱50", "宝箱50", "宝箱10", "炸弹"}, 10, 110, 0, true},
        {"a gem flying to the bar", {"钻石"}, kRise + 20, 0, 1, true},
        // The first chest has opened and paid: only the second is kept. Its
        // points still fly when the program quits, and quitting lands them.
        {"a chest paid, a chest waiting", {"宝箱50", "宝箱10"}, kRise + 30, 60, 0, false},
    };
    // Quitting runs the exit preparations; a kill leaves only what the record
    // wrote at its last frame.
    auto kill = [&] {
        input.detach();
        session.reset();
        clearAll();
        platform::Prefs::close();
    };
    auto restart = [&] {
        startGame();
        showGame();
        d3()->holdMovingParts(true);
    };
    auto paidOut = [&] {
        return d3()->itemGos.empty() && d3()->waitingPrizes().empty() && main->moneys->flightsInAir() == 0;
    };
    for (const Case& c : cases)
        for (const bool killed : {false, true}) {
            if (killed && !c.orKilled) continue;
            SCOPED_TRACE(std::string(c.what) + (killed ? ", killed" : ", quit"));
            userStorage->gems = 0;
            const int64_t points0 = points();
            for (const std::string& kind : c.kinds) collect(kind);
            frames(2);
            ASSERT_EQ(queued(), c.kinds.size());
            frames(c.framesBeforeQuit);
            if (killed) kill();
            else stopGame();
            restart();
            ASSERT_TRUE(runUntil(paidOut, 60 * 20));
            frames(40);
            EXPECT_EQ(points(), points0 + c.points);
            EXPECT_EQ(userStorage->gems, c.gems);
            // Paid once: nothing comes back with the next start.
            stopGame();
            restart();
            frames(5);
            EXPECT_EQ(queued(), 0u);
            EXPECT_EQ(points(), points0 + c.points);
        }
}

TEST_F(PresentationTest, APauseHoldsThePresentation) {
    NodePtr chest = collect("宝箱50");
    frames(20);
    const float y = chest->localPosition().y;
    game()->pause();
    // Longer than a chest's whole show of about 183 frames, so a presentation that kept running
    // would be noticed. The height must match exactly, because nothing may move it.
    frames(200);
    EXPECT_EQ(chest->localPosition().y, y);
    EXPECT_EQ(main->moneys->flightsInAir(), 0u);
    game()->resume();
    settle();
    EXPECT_EQ(points(), 50);
}

}  // namespace play_test
