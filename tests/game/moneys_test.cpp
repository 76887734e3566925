/*
 * Checks how the money bar credits, spends and displays the two currencies, and how a price reacts
 * to what the player can pay. A reward given with a place is split into flights that run frame by
 * frame and credit their share on landing; without a place it is credited inside the call. The
 * tests step frames by hand and compare the save, the counter texts and the nodes under the main
 * container. The expected sums build on a start of 88 coins and 0 points.
 */
#include <gtest/gtest.h>

#include "board/cost.h"
#include "board/money_check.h"
#include "board/moneys.h"
#include "platform/core/random.h"
#include "platform/scene/image.h"
#include "runtime/delays.h"
#include "runtime/enter_frames.h"
#include "tests/game/game_fixture.h"
#include "text/txt.h"
#include "ui/btn.h"
#include "ui/popups.h"

using platform::Node;
using platform::NodePtr;
using platform::Vec3;

namespace {

// The base SetUp has to run first, because main and container come from it. The bar is shown here,
// so each test starts with a visible, positioned bar. The moneys pointer is only borrowed; main
// owns the object.
struct MoneysTest : game_test::GameTest {
    Moneys* moneys = nullptr;
    NodePtr spot;  // where a reward is won

    void SetUp() override {
        GameTest::SetUp();
        moneys = main->moneys.get();
        moneys->show();
        spot = Node::createUI("spot", container);
        spot->setAnchoredPosition({0, -300});
    }
    // The flying icons and flashes of one currency now under the main container.
    int icons(const std::string& sprite) {
        // Looks at direct children only and compares whole names, so a landing flash, whose name
        // has 亮 added, is not counted as an icon and has to be asked for separately.
        int n = 0;
        for (const auto& c : container->children())
            if (c->name() == sprite) ++n;
        return n;
    }
    std::string counterText(const char* name) { return moneys->s.at(name)->txt->text(); }
};

}  // namespace

TEST_F(MoneysTest, TheBarHoldsOneCounterPerChildShowsTheSaveAndSitsBelowTheTop) {
    EXPECT_EQ(moneys->s.keys(), (std::vector<std::string>{"金币", "积分"}));
    // The offset is measured from half the screen height: 520 - 1136 / 2 = -48.
    EXPECT_EQ(moneys->dy, -48);  // designed at 520 in a height of 1136
    EXPECT_EQ(moneys->s.at("金币")->value, 88);
    EXPECT_EQ(counterText("金币"), "88");
    EXPECT_EQ(counterText("积分"), "0");
    EXPECT_TRUE(moneys->container->activeSelf());

    Const::shei = 1280;
    moneys->resize();
    // Half of the new height plus the offset: 1280 / 2 - 48 = 592.
    EXPECT_FLOAT_EQ(moneys->container->localPosition().y, 592);
    // While shown it follows the screen; hidden, it does not.
    moneys->hide();
    EXPECT_FALSE(moneys->container->activeSelf());
    Const::shei = 1136;
    // Runs the registered size checks by hand after the height went back to 1136. The bar is
    // hidden, so it must stay at 592 until show() places it again at 568 - 48 = 520.
    for (const auto& check : ScreenSize::checks) check();
    EXPECT_FLOAT_EQ(moneys->container->localPosition().y, 592);
    moneys->show();
    EXPECT_FLOAT_EQ(moneys->container->localPosition().y, 520);
}

TEST_F(MoneysTest, ACreditWithoutAPlaceIsCreditedAtOnce) {
    int done = 0;
    // With no place there is no flight: the save, the counter and the completion are all done
    // before the call returns, so no frame is stepped before the expectations.
    moneys->addMoney("积分", 1234, nullptr, [&] { ++done; });
    EXPECT_EQ(points(), 1234);
    EXPECT_EQ(counterText("积分"), "1.2K");
    EXPECT_EQ(done, 1);
    EXPECT_EQ(icons("积分"), 0);

    // Nothing for 0 or less, and no completion.
    for (int v : {0, -5}) {
        moneys->addMoney("积分", v, nullptr, [&] { ++done; });
        moneys->addMoney("积分", v, spot, [&] { ++done; });
    }
    // Longer than the 120 frames a flight may last, so a flight started by mistake would have
    // landed and shown up in the sum or in done.
    frames(200);
    EXPECT_EQ(points(), 1234);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(moneys->flightsInAir(), 0u);
}

TEST_F(MoneysTest, ACreditFromAPlaceFliesInUpToThreeSharesStartedATenthOfASecondApart) {
    struct Case {
        int32_t value;
        std::vector<int32_t> shares;
    };
    // A value below three gives one share per unit, and larger ones are split as evenly as whole
    // numbers allow: 50 becomes 17 + 17 + 16, with nothing lost to rounding.
    for (const Case& c : {Case{1, {1}}, Case{2, {1, 1}}, Case{50, {17, 17, 16}}}) {
        SCOPED_TRACE(c.value);
        std::vector<int32_t> landed;
        const int64_t before = points();
        moneys->playEffects("积分", c.value, 0, -300, 100, 520, nullptr, [&](int32_t dd) { landed.push_back(dd); },
                            nullptr);
        // One icon starts at once (at the next step), the others 0.1 s apart.
        frames(1);
        EXPECT_EQ(icons("积分"), 1);
        // A tenth of a second is 6 frames, so the icons appear by frames 1, 7 and 13. A value of 1
        // has a single share, hence the min with 2 here.
        frames(6);
        EXPECT_EQ(icons("积分"), std::min<int>(2, static_cast<int>(c.shares.size())));
        frames(6);
        EXPECT_EQ(icons("积分"), static_cast<int>(c.shares.size()));
        // The last icon starts around frame 13 and lands within 120 more, so by frame 163 every
        // share has reported.
        frames(150);
        EXPECT_EQ(landed.size(), c.shares.size());
        // The random bursts decide which icon arrives first, so the shares are compared as a
        // sorted set and not in starting order.
        std::sort(landed.begin(), landed.end());
        std::vector<int32_t> expected = c.shares;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(landed, expected);
        EXPECT_EQ(points(), before);  // playEffects itself credits nothing
        frames(30);
        EXPECT_EQ(icons("积分"), 0);
        EXPECT_EQ(icons("积分亮"), 0);  // the flashes have faded and gone
    }
}

TEST_F(MoneysTest, SharesReachTheSaveAsTheyLandAndTheCompletionFollowsTheLastByHalfASecond) {
    // The icons' random bursts decide when each lands; this draw keeps the
    // three arrivals in different frames, whatever the start-up drew before.
    platform::Random::seed(1);
    // Minus one means not yet; the loop below ends as soon as the completion stores its frame, or
    // after 200 frames if it never comes.
    int64_t landedAt = -1, completedAt = -1;
    moneys->addMoney("积分", 50, spot, [&] { completedAt = frame(); });
    std::vector<int64_t> seen;
    for (int i = 0; i < 200 && completedAt < 0; ++i) {
        const int64_t p = points();
        frames(1);
        // Two shares landing in one frame would leave a single entry in seen, which is why the
        // three arrivals need different frames. landedAt ends up holding the last one.
        if (points() != p) {
            seen.push_back(points());
            landedAt = frame();
            EXPECT_EQ(moneys->s.at("积分")->value, points());
        }
    }
    ASSERT_EQ(seen.size(), 3u) << "each share is credited on its own arrival";
    EXPECT_EQ(seen.back(), 50);
    EXPECT_EQ(counterText("积分"), "50");
    // Half a second is 30 frames, with one frame of slack for the order in which the flight and
    // the completion are stepped.
    EXPECT_NEAR(static_cast<double>(completedAt - landedAt), 30, 1);
}

// A drum strike's shower: sixty coins won within a second. At most maxIcons
// icons are seen in the air; the rest ride unseen, and every coin is credited
// in the very frame its own flight would have landed, as without the cap.
TEST_F(MoneysTest, AShowerShowsAtMostTheCapOfIconsAndCreditsEachCoinOnItsOwnArrival) {
    // The cap is static and so outlives this test; it is kept here because shower() overwrites it,
    // and it is put back after the second run.
    const size_t cap = Moneys::maxIcons;
    struct Run {
        std::vector<int64_t> coinsByFrame;
        int mostIcons = 0;
    };
    auto shower = [&](size_t maxIcons) {
        Moneys::maxIcons = maxIcons;
        // Both runs draw the same random bursts, so coin for coin the flights match and the totals
        // can be compared frame by frame.
        platform::Random::seed(3);
        Run r;
        // Three coins in each of the first 20 frames make 60; the remaining 180 frames let the
        // last ones land before the run ends.
        for (int f = 0; f < 200; ++f) {
            if (f < 20)
                for (int i = 0; i < 3; ++i) moneys->addMoney("金币", 1, spot);
            frames(1);
            r.coinsByFrame.push_back(coins());
            r.mostIcons = std::max(r.mostIcons, icons("金币"));
        }
        return r;
    };
    const int64_t before = coins();
    // A cap of 1000 is far above the 60 coins, so this run behaves as if there were none.
    const Run free = shower(1000);
    ASSERT_GT(free.mostIcons, 40) << "the shower fills the screen without a cap";
    const Run capped = shower(cap);
    Moneys::maxIcons = cap;
    EXPECT_LE(capped.mostIcons, static_cast<int>(cap));
    // The lower bound shows that the cap is really reached; without it a shower with hardly any
    // icons would pass too.
    EXPECT_GE(capped.mostIcons, static_cast<int>(cap) - 1);
    EXPECT_EQ(free.coinsByFrame.back(), before + 60);
    // The second run starts with the 60 coins of the first already in the save, so it ends at 120
    // and the loop below takes 60 off before comparing.
    EXPECT_EQ(capped.coinsByFrame.back(), before + 120);
    ASSERT_EQ(capped.coinsByFrame.size(), free.coinsByFrame.size());
    for (size_t f = 0; f < free.coinsByFrame.size(); ++f)
        EXPECT_EQ(capped.coinsByFrame[f] - 60, free.coinsByFrame[f]) << "frame " << f;
    EXPECT_EQ(moneys->flightsInAir(), 0u);
    EXPECT_EQ(icons("金币"), 0);
}

TEST_F(MoneysTest, TheIconFliesFromThePlaceToTheCounterAndFlashesThere) {
    moneys->addMoney("金币", 1, spot);
    frames(1);
    NodePtr icon = container->find("金币");
    ASSERT_TRUE(icon);
    const Vec3 start = icon->localPosition();
    // The counter's icon hangs under another parent, so its world position is converted into the
    // container's space, where the flying icon and its flash have their local positions.
    const Vec3 target = container->inverseTransformPoint(moneys->s.at("金币")->icon->position());
    EXPECT_NEAR(start.y, -300, 41);  // one step of its burst away from the place
    NodePtr lit;
    // The flash appears on landing, so 130 frames cover even a flight that runs to its 120-frame
    // limit.
    for (int i = 0; i < 130 && !lit; ++i) {
        frames(1);
        lit = container->find("金币亮");
    }
    ASSERT_TRUE(lit);
    EXPECT_TRUE(icon->destroyed());
    EXPECT_NEAR(lit->localPosition().x, target.x, 1e-3);
    EXPECT_NEAR(lit->localPosition().y, target.y, 1e-3);
    EXPECT_GT(lit->localScale().x, 1.1f);
    EXPECT_EQ(coins(), 89);
}

TEST_F(MoneysTest, AFlightThatNeverArrivesLandsAfter120FramesAndStillPays) {
    // A falling icon parked exactly on its target never counts as arrived.
    auto f = std::make_shared<MoneyFlight>();
    f->dd = 7;
    f->name = "积分";
    f->fromX = 10;
    f->toX = 0;
    f->fromY = 1;
    f->toY = 0;
    int paid = 0;
    f->onEffectEnd = [&](int32_t dd) { paid += dd; };
    f->start(container);
    // Overwritten after start(), so that the flight's first step already finds it motionless on
    // the target.
    f->x = f->y = 0;  // on the target, at rest
    f->vx = f->vy = 0;
    // Stops one frame short of the limit, then steps once more, which pins the forced landing to
    // frame 120 exactly.
    frames(119);
    EXPECT_EQ(paid, 0);
    EXPECT_FALSE(f->landed());
    frames(1);
    EXPECT_TRUE(f->landed());
    EXPECT_EQ(paid, 7);
}

TEST_F(MoneysTest, LandingEverythingAtQuitPaysWhatIsStillInTheAir) {
    int completions = 0;
    moneys->addMoney("金币", 123, spot, [&] { ++completions; });
    frames(3);  // one icon in the air, two waiting to start
    // Shares still waiting to start count as in the air, so waiting for zero flights also waits
    // for icons not yet seen.
    EXPECT_EQ(moneys->flightsInAir(), 3u);
    // Pays all three shares inside the call, including the two without an icon yet. The completion
    // is dropped: it stays at 0 even 200 frames later.
    moneys->landAll();
    EXPECT_EQ(coins(), 88 + 123);
    EXPECT_EQ(moneys->flightsInAir(), 0u);
    frames(200);
    EXPECT_EQ(coins(), 88 + 123);  // nothing is paid twice
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(icons("金币"), 0);
}

TEST_F(MoneysTest, SpendingAndTheCheckedSpend) {
    moneys->costMoney("金币", 8);
    EXPECT_EQ(coins(), 80);
    EXPECT_EQ(counterText("金币"), "80");
    moneys->costMoney("金币", 0);
    // A negative cost is ignored like zero; it must not turn into a credit of 3.
    moneys->costMoney("金币", -3);
    EXPECT_EQ(coins(), 80);

    struct Case {
        int64_t have;
        bool spent;
        int64_t left;
    };
    // The two sides of the limit for a price of 100: 99 is refused and left untouched, while
    // exactly 100 is enough and leaves 0.
    for (const Case& c : {Case{99, false, 99}, Case{100, true, 0}}) {
        SCOPED_TRACE(c.have);
        userStorage->setItem("积分", c.have);
        // The save was written directly, past the bar, so the counter is brought in line before it
        // is compared.
        moneys->set();
        int answers = 0;
        // Starts as the opposite of the expected answer, so a callback that never runs cannot pass
        // by luck.
        bool answer = !c.spent;
        Moneys::confirmCost("积分", 100, [&](bool ok) {
            answer = ok;
            ++answers;
        });
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(answer, c.spent);
        EXPECT_EQ(points(), c.left);
        EXPECT_EQ(moneys->s.at("积分")->value, c.left);
        EXPECT_EQ(toast->bg->activeSelf(), !c.spent);
        if (!c.spent) {
            EXPECT_EQ(toast->txt->text(), "积分不足！");
        }
        // Lets the toast of the refused spend disappear, since the next case expects it to be
        // hidden.
        frames(70);
    }
}

TEST_F(MoneysTest, APopupThatAsksForTheBarRaisesItAboveTheBackdrop) {
    // Moving to another parent may change the local position, so the world position is what must
    // stay the same.
    const Vec3 world = moneys->container->position();
    moneys->up();
    EXPECT_EQ(moneys->container->parent(), moneys->moneysContainer2);
    EXPECT_NEAR(moneys->container->position().y, world.y, 1e-3);
    moneys->down();
    EXPECT_EQ(moneys->container->parent(), moneys->moneysContainer1);
    // The stack knows the bar.
    EXPECT_EQ(main->popups->moneys, moneys);
}

namespace {

// Adds a price node and a buy button to the money fixture. The icon and txt children and the
// text's colour are set up before Cost is built on them; that colour is the one expected back once
// the player can pay.
struct CostTest : MoneysTest {
    NodePtr price, buttonNode;
    std::unique_ptr<Btn> button;
    std::unique_ptr<Cost> cost;
    void SetUp() override {
        MoneysTest::SetUp();
        price = Node::createUI("cost", container);
        auto* icon = Node::createUI("icon", price)->addComponent<platform::Image>();
        (void)icon;
        auto* txt = Node::createUI("txt", price)->addComponent<Txt>();
        txt->color = {1, 0.9f, 0.6f, 1};
        buttonNode = Node::createUI("buy", container);
        buttonNode->addComponent<platform::Image>();
        button = std::make_unique<Btn>(buttonNode, [] {});
        cost = std::make_unique<Cost>(price, button.get());
    }
    void TearDown() override {
        // Cost was given a raw pointer to the button, so it goes first, and both go before the
        // base fixture takes the game down.
        cost.reset();
        button.reset();
        MoneysTest::TearDown();
    }
    bool grey() {
        auto* g = buttonNode->getComponent<platform::Image>();
        // An image without a material counts as not grey, which also keeps the name from being
        // read through a null pointer.
        return g->material && g->material->name == "UI-Grey";
    }
};

}  // namespace

TEST_F(CostTest, APriceGreysItsTextAndButtonWhileThePlayerCannotPay) {
    cost->set("积分", 1050);
    EXPECT_EQ(cost->txt->text(), "1.1K");  // prices round up
    EXPECT_EQ(cost->icon->sprite->name, "积分");
    // The look is checked after a frame, both here and after the credit below; the balance is then
    // exactly the price, which is enough to pay.
    frames(1);
    EXPECT_EQ(cost->txt->color, (platform::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(grey());
    EXPECT_FALSE(button->interactable);

    main->moneys->addMoney("积分", 1050);
    frames(1);
    EXPECT_EQ(cost->txt->color, (platform::Color{1, 0.9f, 0.6f, 1}));
    EXPECT_FALSE(grey());
    EXPECT_TRUE(button->interactable);
}

TEST_F(CostTest, ACheckActsOnlyWhenTheBalanceOrThePriceChanged) {
    // Without its two targets the check has only the callback to act on, so changes records each
    // time it acted.
    MoneyCheck check(nullptr, nullptr);
    std::vector<bool> changes;
    auto record = [&](bool ok) { changes.push_back(ok); };
    EXPECT_TRUE(check.check("金币", 88, record));
    // Same balance and same price as before: the answer is still returned, but the callback stays
    // silent. That is why five checks leave four entries.
    EXPECT_TRUE(check.check("金币", 88, record));
    EXPECT_FALSE(check.check("金币", 89, record));
    // The price stays at 89 and the balance rises from 88 to 89, so a change of balance alone
    // brings the callback.
    userStorage->addItem("金币", 1);
    EXPECT_TRUE(check.check("金币", 89, record));
    EXPECT_FALSE(check.check("积分", 89, record));
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false}));
}
