// The generals collection: the grid of cards, the counters, the detail popup
// and recruiting with points, played through scripted input.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/cost.h"
#include "board/game.h"
#include "board/moneys.h"
#include "data/datas_manager.h"
#include "formula/gongshis.h"
#include "platform/scene/image.h"
#include "platform/scene/ui_walk.h"
#include "screens/collect.h"
#include "screens/wujiang_details.h"
#include "tests/collect/collect_fixture.h"

namespace collect_test {
namespace {

struct Collection : CollectTest {
    void openCollection() {
        click("container/pages/container/Menu/inner/武将收集");
        frames(kOpenFrames);
        ASSERT_TRUE(popups().isOpen(&collect()));
    }
    Collect& collect() { return popup<Collect>(); }
    WujiangDetails& details() { return popup<WujiangDetails>(); }
    // Opens the details of the general at this position of the table.
    void openCard(size_t index) {
        ASSERT_LT(index, collect().wujiangItems.size());
        clickCard(*collect().wujiangItems[index]->container);
        frames(kOpenFrames);
        ASSERT_TRUE(popups().isOpen(&details()));
    }
    // Every card bears the template's name, so a card is clicked where it is on screen.
    void clickCard(const platform::Node& card) {
        const platform::Vec2 at = platform::ScriptedInput::centreOf(card);
        input.pointerId(0).downAt(frame(), at).upAt(frame(), at);
        frames(1);
    }
    void givePoints(int64_t n) {
        userStorage->setItem("积分", n);
        main->moneys->set();
    }
    bool covered(size_t index) { return collect().wujiangItems[index]->container->find("black")->activeSelf(); }
    std::vector<std::string> counters() {
        std::vector<std::string> out;
        for (Txt* t : collect().nums) out.push_back(t->text());
        return out;
    }
    static std::string spriteOf(platform::Image* img) { return img && img->sprite ? img->sprite->name : "(none)"; }
    float damage() {
        Gongshis::Props a;
        a.set("战力", static_cast<float>(Const::power));
        return Const::gongshis->jisuan("伤害", &a);
    }
};

TEST_F(Collection, TheGridHoldsEveryGeneralFourToARow140Apart) {
    openCollection();
    const auto& cards = collect().wujiangItems;
    const auto& table = DatasManager::WujiangDatas;
    ASSERT_EQ(cards.size(), table.size());
    for (size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(table[i]->Name);
        EXPECT_EQ(cards[i]->data, table[i]);
        EXPECT_TRUE(covered(i));
        EXPECT_EQ(spriteOf(cards[i]->container->find("icon")->getComponent<platform::Image>()), table[i]->Name);
        EXPECT_EQ(cards[i]->container->find("nameTxt/txt")->getComponent<Txt>()->text(), table[i]->Name);
    }
    EXPECT_EQ(cards[0]->container->localPosition(), (platform::Vec3{70, -70, 0}));
    EXPECT_EQ(cards[3]->container->localPosition(), (platform::Vec3{490, -70, 0}));
    EXPECT_EQ(cards[4]->container->localPosition(), (platform::Vec3{70, -210, 0})) << "the fifth starts the second row";
    EXPECT_EQ(spriteOf(cards[0]->container->getComponent<platform::Image>()), "红");
    EXPECT_EQ(spriteOf(cards[0]->container->find("guojia")->getComponent<platform::Image>()), "小魏");
    EXPECT_EQ(collect().info->text(), "武将数：0   战斗力：0");
    EXPECT_EQ(counters(), (std::vector<std::string>{"红将：0", "橙将：0", "紫将：0", "蓝将：0", "绿将：0", "白将：0"}));

    // The content is as tall as its rows, and one row tall when there is nothing.
    struct Case {
        size_t generals;
        float height;
    };
    const auto all = table;
    for (const Case c : {Case{0, 140}, Case{1, 140}, Case{4, 140}, Case{5, 280}, Case{9, 420}, Case{44, 1540}}) {
        DatasManager::WujiangDatas.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.generals));
        collect().refresh();
        EXPECT_EQ(collect().wujiangItems.size(), c.generals);
        EXPECT_EQ(collect().scrollRectContent->sizeDelta(), (platform::Vec2{0, c.height})) << c.generals;
        EXPECT_EQ(collect().scrollRectContent->children().size(), c.generals) << "the old cards are gone";
    }
}

TEST_F(Collection, RecruitingWithTooFewPointsChangesNothing) {
    givePoints(9999);
    openCollection();
    openCard(0);  // 曹操, 10000 points
    EXPECT_EQ(spriteOf(details().img), "shadow");
    EXPECT_EQ(details().desc->text(), "未招募。");
    EXPECT_TRUE(details().cost->container->activeSelf());
    EXPECT_EQ(details().cost->txt->text(), "10K");
    EXPECT_EQ(spriteOf(details().cost->icon), "积分");
    EXPECT_TRUE(details().buy->container->activeSelf());
    EXPECT_FALSE(details().buy->interactable) << "the price the player cannot pay greys the button";
    EXPECT_EQ(spriteOf(details().kuang), "红");
    EXPECT_EQ(spriteOf(details().guojia), "魏");
    EXPECT_EQ(spriteOf(details().guojiaXiao), "小魏");
    EXPECT_EQ(details().power->text(), "2500");

    clickPopup("WujiangDetails/buy");
    EXPECT_EQ(toastText(), "积分不足！");
    EXPECT_EQ(points(), 9999);
    EXPECT_TRUE(userStorage->wujiangs.empty());
    EXPECT_TRUE(details().buy->container->activeSelf());
    EXPECT_EQ(spriteOf(details().img), "shadow");
    EXPECT_TRUE(covered(0));
    EXPECT_EQ(Const::power, 0);
}

TEST_F(Collection, RecruitingUncoversTheCardShowsTheGeneralAndRaisesThePower) {
    givePoints(10500);
    openCollection();
    const float damageBefore = damage();
    openCard(0);
    EXPECT_TRUE(details().buy->interactable);
    clickPopup("WujiangDetails/buy");
    EXPECT_EQ(points(), 500);
    EXPECT_EQ(userStorage->wujiangs, (std::vector<int32_t>{1}));

    // The details now show the general himself, without price or button.
    EXPECT_EQ(spriteOf(details().img), "曹操");
    EXPECT_EQ(details().img->node()->size(), (platform::Vec2{300, 420}));
    EXPECT_EQ(details().desc->text(), DatasManager::WujiangDatas[0]->desc);
    EXPECT_FALSE(details().cost->container->activeSelf());
    EXPECT_FALSE(details().buy->container->activeSelf());
    EXPECT_TRUE(details().container->find("owned")->activeSelf());

    // The collection behind follows at once.
    EXPECT_FALSE(covered(0));
    EXPECT_TRUE(covered(1));
    EXPECT_EQ(collect().info->text(), "武将数：1   战斗力：2500");
    EXPECT_EQ(counters()[0], "红将：1");
    EXPECT_EQ(Const::power, 2500);
    EXPECT_GT(damage(), damageBefore) << "the power feeds the damage of the board";

    // Closing shows the uncovered card; the recruitment is kept across a restart.
    clickPopup("WujiangDetails/close");
    EXPECT_TRUE(popups().isOpen(&collect()));
    restart();
    EXPECT_EQ(userStorage->wujiangs, (std::vector<int32_t>{1}));
    EXPECT_EQ(points(), 500);
    openCollection();
    EXPECT_FALSE(covered(0));
    EXPECT_EQ(collect().info->text(), "武将数：1   战斗力：2500");
}

TEST_F(Collection, TheNextGameHitsHarderByTheDamageFormula) {
    givePoints(10500);
    frames(2 * kOpenFrames);  // the launch's own slide to the menu, after the loading page's login
    const std::string menuPage = "container/pages/container/Menu/";
    auto playThenLeave = [&] {
        click(menuPage + "inner/开始游戏");
        frames(kOpenFrames);
        const int32_t damage = Const::game->伤害;
        click("container/pages/container/Game/top/暂停");
        frames(kOpenFrames);
        click("container/popups/container2/Pause/exit");
        frames(kOpenFrames);
        return damage;
    };
    // 伤害 = 10 + 战力加成, rounded down, from 10 to 18; 战力加成 = 8 × 战力 /
    // (战力 + 3000), which grows fast at first and never passes 8.
    EXPECT_EQ(playThenLeave(), 10);

    click(menuPage + "inner/武将收集");
    frames(kOpenFrames);
    openCard(0);  // 曹操, power 2500
    clickPopup("WujiangDetails/buy");
    clickPopup("WujiangDetails/close");
    clickPopup("Collect/bottom/back");
    ASSERT_EQ(Const::power, 2500);
    EXPECT_EQ(playThenLeave(), 13) << "10 + 8 × 2500 / 5500 = 13.6";
}

TEST_F(Collection, TheCountersCountRecruitedGeneralsByColourRedFirst) {
    int32_t power = 0;
    auto pick = [&](const char* name) {
        for (const auto& g : DatasManager::WujiangDatas)
            if (g->Name == name) {
                power += g->zhandouli;
                return g->ID;
            }
        ADD_FAILURE() << "no general " << name;
        return 0;
    };
    // Two reds and one white; an ID the table does not have counts for nothing.
    userStorage->wujiangs = {pick("刘备"), pick("于禁"), pick("吕布"), 999};
    openCollection();
    EXPECT_EQ(counters(), (std::vector<std::string>{"红将：2", "橙将：0", "紫将：0", "蓝将：0", "绿将：0", "白将：1"}));
    EXPECT_EQ(collect().info->text(), "武将数：3   战斗力：" + std::to_string(power));
}

TEST_F(Collection, TheNameIsSpacedByItsLength) {
    struct Case {
        const char* name;
        int32_t spacing;
    };
    for (const Case c : {Case{"关羽", 16}, Case{"诸葛亮", 6}, Case{"夏侯惇", 6}, Case{"大乔小乔", 0}, Case{"羽", 0}}) {
        auto g = std::make_shared<WujiangData>(*DatasManager::WujiangDatas[0]);
        g->Name = c.name;
        details().set(g);
        EXPECT_EQ(details().nameTxt->text(), c.name);
        EXPECT_EQ(details().nameTxt->spacing(), c.spacing) << c.name;
    }
}

TEST_F(Collection, DragsScrollTheGridWithMouseAndTouchAndCardsOutsideTheViewAreClipped) {
    openCollection();
    platform::ScrollRect& scroll = *collect().scrollRect;
    const platform::NodePtr content = collect().scrollRectContent;
    const float top = content->anchoredPosition().y;
    const std::string view = "Canvas/container/popups/container2/Collect/scrollRect";

    // A drag up with the mouse brings later rows into view, and opens no card.
    input.pointerId(0).drag(frame(), view, {0, 400}, 20);
    frames(22 + 120);
    const float afterMouse = content->anchoredPosition().y;
    EXPECT_GT(afterMouse, top + 300);
    EXPECT_FALSE(popups().isOpen(&details()));
    EXPECT_FALSE(scroll.dragging());

    // A finger drags it back down; the content springs back to the top.
    input.pointerId(1).drag(frame(), view, {0, -800}, 20);
    frames(22 + 180);
    EXPECT_NEAR(content->anchoredPosition().y, top, 1);
    EXPECT_FALSE(popups().isOpen(&details()));

    // Drawn and hit only inside the view: scrolled 150 down, the first row lies
    // above the view's top edge, still on screen over the title.
    content->setAnchoredPosition({0, top + 150});
    scroll.stopMovement();
    frames(1);
    const platform::NodePtr first = collect().wujiangItems[0]->container;
    const platform::Vec2 at = platform::ScriptedInput::centreOf(*first);
    ASSERT_LT(at.y, 1136.f) << "on screen";
    bool seen = false;
    platform::walkUi(platform::Scene::current(), [&](const platform::UiVisit& v) {
        if (v.graphic->node() != first.get()) return;
        seen = true;
        ASSERT_TRUE(v.clipped);
        const platform::Rect shown = platform::intersect(platform::screenBounds(v.world, first->rect()), v.clip);
        EXPECT_TRUE(shown.w <= 0 || shown.h <= 0) << "nothing of the card is drawn";
    });
    EXPECT_TRUE(seen);
    clickCard(*first);
    frames(kOpenFrames);
    EXPECT_FALSE(popups().isOpen(&details())) << "a clipped card takes no click";
    // A card inside the view does.
    clickCard(*collect().wujiangItems[9]->container);
    frames(kOpenFrames);
    ASSERT_TRUE(popups().isOpen(&details()));
    EXPECT_EQ(details().data, DatasManager::WujiangDatas[9]);
}

}  // namespace
}  // namespace collect_test
