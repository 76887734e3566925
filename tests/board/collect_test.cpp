// What falls off the board: over the front edge it is collected (a coin credited
// and counted for the drum, a prize queued and the board saved), off a side it
// is lost, and above y = -2 it still lies on the board.
#include <cmath>

#include "board/moneys.h"
#include "tests/board/board_fixture.h"

namespace board_test {

namespace {

enum class Outcome { Stays, Credited, Queued, Lost };

struct FallCase {
    const char* what;
    const char* kind;
    Vec3 at;
    Outcome outcome;
};

// The float nearest -6.98 lies just beyond it (-6.98000002) and counts as over the
// front edge; the next float towards zero (-6.9799995) does not.
const float kEdge = -6.98f;
const float kInside = std::nextafter(-6.98f, 0.f);

const FallCase kCases[] = {
    {"a coin exactly at y -2 still lies on the board", "金币", {0, -2.f, -7.5f}, Outcome::Stays},
    {"a coin over the front edge is credited", "金币", {0.3f, -2.01f, -7.2f}, Outcome::Credited},
    {"a coin at the float nearest -6.98 is over the edge", "金币", {0, -2.5f, kEdge}, Outcome::Credited},
    {"a coin just short of -6.98 fell off a side", "金币", {0, -2.5f, kInside}, Outcome::Lost},
    {"a coin off a side is lost", "金币", {3.1f, -2.2f, -5.f}, Outcome::Lost},
    {"a prize over the front edge is queued", "宝箱20", {0, -2.3f, -7.1f}, Outcome::Queued},
    {"a prize off a side is lost", "钻石", {-3.2f, -2.3f, -6.f}, Outcome::Lost},
};

}  // namespace

TEST_F(BoardTest, WhatFallsOffTheBoardIsCollectedLostOrLeftAlone) {
    showBareGame();
    d3()->holdMovingParts(true);
    for (const FallCase& c : kCases) {
        SCOPED_TRACE(c.what);
        userStorage->drum = 0;
        d3()->itemGos.clear();
        const int64_t coinsBefore = coins();
        userStorage->_items.reset();
        auto rb = d3()->addItem(c.kind, c.at, {0, 0, 0}, false);
        ASSERT_TRUE(rb);
        const NodePtr node = rb->node()->ptr();
        d3()->step();
        const float drum = userStorage->drum;
        const std::vector<NodePtr> presented = d3()->itemGos;
        const bool onBoard = std::find(d3()->items->begin(), d3()->items->end(), rb) != d3()->items->end();
        switch (c.outcome) {
            case Outcome::Stays:
                EXPECT_TRUE(onBoard);
                EXPECT_FALSE(node->destroyed());
                break;
            case Outcome::Credited:
                EXPECT_FALSE(onBoard);
                EXPECT_TRUE(node->destroyed());
                EXPECT_FLOAT_EQ(drum, 0.05f) << "a twentieth of the drum";
                EXPECT_TRUE(presented.empty()) << "a coin never reaches the presentation";
                frames(150);  // the coin flies to the counter and lands there
                EXPECT_EQ(coins(), coinsBefore + 1);
                break;
            case Outcome::Queued:
                EXPECT_FALSE(onBoard);
                EXPECT_FALSE(node->destroyed()) << "the prize lives on as a plain visual";
                EXPECT_FALSE(node->getComponent<platform::Rigidbody>());
                EXPECT_FALSE(node->getComponentInChildren<platform::Collider>());
                EXPECT_EQ(node->localPosition(), (Vec3{0, -2, -7}));
                ASSERT_EQ(presented.size(), 1u);
                EXPECT_EQ(presented[0], node);
                EXPECT_TRUE(userStorage->_items.has_value()) << "the board was saved at that moment";
                EXPECT_EQ(drum, 0.f);
                break;
            case Outcome::Lost:
                EXPECT_FALSE(onBoard);
                EXPECT_TRUE(node->destroyed());
                EXPECT_EQ(drum, 0.f);
                EXPECT_TRUE(presented.empty());
                frames(150);
                EXPECT_EQ(coins(), coinsBefore);
                break;
        }
        if (onBoard) {
            node->destroy();
            d3()->step();
        }
    }
}

}  // namespace board_test
