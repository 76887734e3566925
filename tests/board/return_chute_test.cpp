// The return chute: what falls off the turntable's back and sides into the
// housing is taken in, hidden but still on the board, and comes out again one at
// a time through the housing's mouths onto the sliding blocks; one waiting in the
// chute is saved where it fell in and comes out after a restore.
#include "tests/board/board_fixture.h"

namespace board_test {

TEST_F(BoardTest, WhatFallsIntoTheHousingComesBackOutOntoTheBlocks) {
    showBareGame();
    // Off the back, off either side and a prize: each drops past the rim into the housing.
    const Vec3 drops[] = {{0.1f, 1.6f, 2.62f}, {2.62f, 1.6f, 0.2f}, {-2.62f, 1.6f, 0.4f}, {2.0f, 1.6f, 1.85f}};
    std::vector<NodePtr> nodes;
    for (size_t i = 0; i < std::size(drops); ++i)
        nodes.push_back(d3()->addItem(i == 3 ? "钻石" : "金币", drops[i], {0, 0, 0}, false)->node()->ptr());
    size_t taken = 0;
    for (int i = 0; i < 60 && taken < nodes.size(); ++i) {
        frames(1);
        taken = static_cast<size_t>(
            std::count_if(nodes.begin(), nodes.end(), [](const NodePtr& n) { return !n->activeSelf(); }));
    }
    EXPECT_EQ(taken, nodes.size()) << "all four waiting in the chute at once";
    frames(120);  // all out again, and landed
    EXPECT_EQ(d3()->coinReturn->waiting(), 0u);
    EXPECT_EQ(itemCount(), nodes.size()) << "nothing is lost on the way";
    const std::vector<NodePtr> onBoard = itemNodes();
    for (const NodePtr& n : nodes) {
        SCOPED_TRACE(n->name());
        EXPECT_TRUE(n->activeSelf());
        EXPECT_NE(std::find(onBoard.begin(), onBoard.end(), n), onBoard.end());
        const Vec3 p = n->localPosition();
        EXPECT_LT(p.z, -0.6f) << "out in front of the housing";
        EXPECT_GT(p.y, 0.45f) << "on the blocks, not below them";
        EXPECT_LT(p.y, 0.8f);
    }
}

TEST_F(BoardTest, AnItemWaitingInTheChuteIsSavedAndComesOutAfterARestore) {
    showBareGame();
    d3()->holdMovingParts(true);
    const NodePtr coin = d3()->addItem("金币", {1.f, 0.8f, 1.5f}, {0, 0, 0}, false)->node()->ptr();
    frames(1);
    ASSERT_FALSE(coin->activeSelf()) << "taken in";
    ASSERT_EQ(d3()->coinReturn->waiting(), 1u);
    d3()->saveItems();
    ASSERT_EQ((*userStorage->_items)["金币"].size(), 6u) << "saved while it waits";

    d3()->clearItems();
    EXPECT_EQ(d3()->coinReturn->waiting(), 0u) << "the chute forgets what the board destroyed";
    frames(1);
    d3()->restoreItems();
    ASSERT_EQ(itemCount("金币"), 1u);
    frames(120);
    const NodePtr back = itemNodes("金币").at(0);
    EXPECT_TRUE(back->activeSelf());
    EXPECT_LT(back->localPosition().z, -0.6f);
}

}  // namespace board_test

namespace board_test {

// What a mouth lets out lands spread over the blocks, not in towers: with a
// steady stream through the chute on a running machine (a coin every five
// frames for twelve seconds), what rests on the board holds no stack of more
// than three coins centre over centre, and hardly any of three.
TEST_F(BoardTest, TheChuteSpreadsWhatItLetsOutOverTheBlocks) {
    showBareGame();
    std::vector<NodePtr> coins;
    for (int i = 0; i < 150; ++i) {
        coins.push_back(d3()->addItem("金币", {-1.5f + 0.13f * static_cast<float>(i % 24), 0.9f, 1.1f}, {0, 0, 0}, false)
                            ->node()
                            ->ptr());
        frames(5);
    }
    frames(240);
    std::erase_if(coins, [](const NodePtr& c) { return c->destroyed() || !c->activeSelf(); });
    ASSERT_GT(coins.size(), 60u);
    int tallest = 0, inStacksOfThree = 0;
    for (const NodePtr& c : coins) {
        const Vec3 p = c->localPosition();
        // The coins straight above or below this one, centre over centre.
        int column = 1;
        for (const NodePtr& o : coins) {
            const Vec3 q = o->localPosition();
            if (o != c && std::hypot(p.x - q.x, p.z - q.z) < 0.04f && std::fabs(p.y - q.y) > 0.04f) ++column;
        }
        tallest = std::max(tallest, column);
        if (column >= 3) ++inStacksOfThree;
    }
    EXPECT_LE(tallest, 3) << "a tower";
    EXPECT_LE(inStacksOfThree, 3);
}

}  // namespace board_test
