// The roles on the turntable: hurt by every touch, dead when the blood runs out
// with a column of coins, replaced on the far side by a role not on the board.
#include "framework/run_stats.h"
#include "platform/anim/animator.h"
#include "tests/board/board_fixture.h"
#include "tests/support/log_capture.h"

namespace board_test {

namespace {

struct RolesTest : BoardTest {
    // The first line-up of the save, as the game page made it.
    std::vector<std::string> lineUp() const {
        std::vector<std::string> out;
        for (const auto& r : *userStorage->_roles) out.push_back(r->name);
        return out;
    }
    // A coin thrown at the role's chest; runs until it has touched the role.
    void dropOnto(Role* r) {
        const int32_t before = r->__role->blood;
        const Vec3 p = r->container->position();
        auto coin = d3()->addItem("金币", {p.x, p.y + 0.7f, p.z - 0.8f}, {90, 0, 0}, false);
        coin->addVelocityChange({0, 0.5f, 4});
        for (int i = 0; i < 60 && r->__role->blood == before; ++i) frames(1);
        // Taken away at once, so that it cannot touch the role a second time.
        coin->node()->destroy();
    }
};

}  // namespace

TEST_F(RolesTest, ARoleOf100BloodHurtBy30DiesAtTheFourthTouchAndDropsItsCoinsInAColumn) {
    userStorage->_items.emplace();
    showGame();
    d3()->holdMovingParts(true);
    Role* r = role(3);
    auto data = DatasManager::RoleDatasByName.at(r->__role->name);
    data->HP = 100;
    data->Fall = 5;
    r->__role->blood = 100;
    r->updateBlood();
    game()->伤害 = 30;
    for (int32_t expected : {70, 40, 10}) {
        dropOnto(r);
        EXPECT_EQ(r->__role->blood, expected);
        EXPECT_FLOAT_EQ(r->blood->localScale().x, static_cast<float>(expected) / 100.f);
        EXPECT_EQ(r->animator->currentState(), "Hit");
    }
    const size_t coinsBefore = itemCount("金币");
    const Vec3 drop = r->掉金币点->position();
    dropOnto(r);
    EXPECT_EQ(r->__role->blood, 0) << "stored as 0, not -20";
    EXPECT_FALSE(r->blood->activeSelf());
    EXPECT_EQ(r->animator->currentState(), "Die");
    EXPECT_EQ(r->collider, nullptr);
    EXPECT_EQ(r->body()->getComponent<platform::Collider>(), nullptr);
    // Five coins in a column from 0.2 above the drop point, 0.2 apart.
    ASSERT_EQ(itemCount("金币"), coinsBefore + 5);
    const auto coins = itemNodes("金币");
    for (int k = 0; k < 5; ++k) {
        const Vec3 p = coins[coins.size() - 5 + static_cast<size_t>(k)]->localPosition();
        EXPECT_NEAR(p.x, drop.x, 1e-4f);
        EXPECT_NEAR(p.z, drop.z, 1e-4f);
        EXPECT_NEAR(p.y, drop.y + 0.2f * static_cast<float>(k + 1), 1e-4f);
    }
    // Dead, the role is touched no more.
    frames(60);
    EXPECT_EQ(r->__role->blood, 0);
    EXPECT_EQ(itemCount("金币"), coinsBefore + 5) << "no second shower";
}

TEST_F(RolesTest, ADeadRoleLiesOnTheNearSideAndIsReplacedOnTheFarSide) {
    userStorage->_items.emplace();
    showGame();
    // The fourth place starts at 195 degrees, on the near side of the turntable.
    Role* dead = role(3);
    const std::shared_ptr<_Role> oldState = dead->__role;
    const NodePtr oldStand = dead->container;
    dead->hurt(1 << 20);
    ASSERT_EQ(dead->__role->blood, 0);
    // The replacement may take the freed role's address: compared by its
    // state record, which this test holds.
    frames(700);
    EXPECT_LE(oldStand->position().z, 2.f);
    EXPECT_EQ(role(3)->__role, oldState) << "it lies dead until it passes z = 2";
    for (int i = 0; i < 200 && role(3)->__role == oldState; ++i) frames(1);
    ASSERT_NE(role(3)->__role, oldState);
    EXPECT_TRUE(oldStand->destroyed());
    Role* fresh = role(3);
    EXPECT_EQ((*userStorage->_roles)[3], fresh->__role);
    EXPECT_EQ(fresh->__role->blood, DatasManager::RoleDatasByName.at(fresh->__role->name)->HP);
    for (size_t i = 0; i < 6; ++i) {
        if (i == 3) continue;
        EXPECT_NE(role(i)->__role->name, fresh->__role->name) << "the new role is not on the board yet";
    }
    EXPECT_NE(fresh->__role->name, oldState->name);
}

TEST_F(RolesTest, WithNoSpareNameTheDeadRoleStaysAndTheGameGoesOn) {
    userStorage->_items.emplace();
    showGame();
    DatasManager::roleNames = lineUp();
    LogCapture log;
    Role* dead = role(0);  // starts at 15 degrees, on the far side
    dead->hurt(1 << 20);
    frames(2);
    EXPECT_TRUE(log.contains("角色名用尽！"));
    EXPECT_EQ(role(0), dead);
    EXPECT_TRUE(game()->running());
}

TEST_F(RolesTest, TheLineUpIsSavedAndARoleRestoredDeadComesBackAtFullBlood) {
    userStorage->_items.emplace();
    showGame();
    const auto names = lineUp();
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 6u) << "six distinct roles";
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(role(i)->__role->blood, DatasManager::RoleDatasByName.at(names[i])->HP);
        // Sixty degrees apart from 15 degrees, 2.1 from the axis.
        const float theta = (static_cast<float>(i) / 6.f + 0.041666668f) * 6.2831855f;
        const Vec3 p = role(i)->container->localPosition();
        EXPECT_NEAR(p.x, std::sin(theta) * 2.1f, 1e-5f);
        EXPECT_NEAR(p.z, std::cos(theta) * 2.1f, 1e-5f);
    }
    role(2)->hurt(5);
    role(4)->hurt(1 << 20);
    const int32_t wounded = role(2)->__role->blood;
    // Paused (as a quit does) and launched again, on a bare board: the dead
    // role's coins would fall onto it.
    game()->pause();
    userStorage->_items.emplace();
    stopGame();
    startGame();
    showGame();
    EXPECT_EQ(lineUp(), names);
    EXPECT_EQ(role(2)->__role->blood, wounded);
    EXPECT_EQ(role(4)->__role->blood, DatasManager::RoleDatasByName.at(names[4])->HP);
}

TEST_F(RolesTest, ASavedRoleTheTableDoesNotKnowGivesWayToOneItKnows) {
    userStorage->_items.emplace();
    auto& roles = userStorage->_roles.emplace();
    for (const char* name : {"张宝", "无名氏", "张角", "袁术", "纪灵", "华雄"}) {
        auto r = std::make_shared<_Role>();
        r->name = name;
        roles.push_back(r);
    }
    LogCapture log;
    showGame();
    EXPECT_TRUE(log.contains("木有角色：无名氏"));
    ASSERT_EQ(d3()->roles->size(), 6u);
    ASSERT_TRUE(role(1));
    EXPECT_TRUE(DatasManager::RoleDatasByName.containsKey(role(1)->__role->name));
    EXPECT_EQ(role(0)->__role->name, "张宝");
}

}  // namespace board_test

namespace board_test {

// A role killed on the far side is replaced at once, where its shower of coins
// is still falling: the shower must fall clear of the role that takes its place,
// or every replacement dies under its predecessor's coins and the board floods.
TEST_F(RolesTest, TheShowerOfADeadRoleFallsClearOfItsReplacement) {
    userStorage->_items.emplace();
    showGame();
    d3()->holdMovingParts(true);
    for (const auto& data : DatasManager::RoleDatas) {
        data->HP = 100;
        data->Fall = 40;
    }
    game()->伤害 = 10;
    Role* dead = role(0);  // starts at 15 degrees, on the far side
    const std::shared_ptr<_Role> oldState = dead->__role;
    const int64_t killed = RunStats::rolesKilled;
    dead->hurt(1 << 20);
    for (int i = 0; i < 10 && role(0)->__role == oldState; ++i) frames(1);
    ASSERT_NE(role(0)->__role, oldState) << "replaced on the far side";
    frames(180);  // the shower has landed
    EXPECT_EQ(RunStats::rolesKilled, killed + 1);
    EXPECT_GT(role(0)->__role->blood, 50) << "the replacement stood under the falling coins";
    EXPECT_EQ(itemCount("金币"), 40u) << "one shower";
}

}  // namespace board_test

namespace board_test {

// A role that appears where coins already lie takes them as its footing: they
// were there before it, so they do not hurt it. What touches it afterwards does.
TEST_F(RolesTest, CoinsLyingWhereARoleAppearsDoNotHurtItWhatArrivesAfterwardsDoes) {
    userStorage->_items.emplace();
    showGame();
    d3()->holdMovingParts(true);
    Role* old = role(3);
    const std::shared_ptr<_Role> state = old->__role;
    old->hurt(1 << 20);  // no body left to hold the coins off its place
    const size_t shower = itemCount("金币");
    // A few more coins dropped onto the empty place, left to settle.
    const Vec3 spot = old->container->position();
    for (int k = 0; k < 6; ++k)
        d3()->addItem("金币", {spot.x + 0.12f * static_cast<float>(k % 3 - 1), spot.y + 0.3f + 0.1f * k, spot.z},
                      {0, 0, 0}, false);
    frames(180);
    ASSERT_GE(itemCount("金币"), shower + 6);
    // The same line-up slot rebuilt, at full blood, among the coins.
    game()->伤害 = 30;
    d3()->addRole(state);
    Role* fresh = role(3);
    ASSERT_NE(fresh, nullptr);
    const int32_t full = fresh->__role->blood;
    frames(30);
    EXPECT_EQ(fresh->__role->blood, full) << "hurt by what lay there before it";
    EXPECT_NE(fresh->animator->currentState(), "Hit");
    dropOnto(fresh);
    EXPECT_EQ(fresh->__role->blood, full - 30) << "a coin that arrives afterwards hurts";
}

}  // namespace board_test
