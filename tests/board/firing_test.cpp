// The launcher: a coin every ten frames while the finger is down, the first at
// once; no coins, no firing, and the gift is offered.
#include "tests/board/board_fixture.h"

namespace board_test {

TEST_F(BoardTest, HoldingForOneSecondFiresSixCoinsTheFirstAtOnce) {
    showBareGame();
    const int64_t before = coins();
    hold(60);
    frames(1);
    EXPECT_EQ(itemCount("金币"), 1u) << "the first coin leaves in the frame of the press";
    EXPECT_EQ(coins(), before - 1);
    // With one coin every ten frames the shots fall in frames 1, 11, 21, 31, 41 and 51, so frame
    // 60 still counts six. Frame 61, run below, is where a seventh would come if the hold did not
    // end in time.
    frames(59);
    EXPECT_EQ(itemCount("金币"), 6u);
    frames(1);
    EXPECT_EQ(coins(), before - 6);
    EXPECT_FALSE(d3()->fireing);
}

TEST_F(BoardTest, PressingAndReleasingInOneFrameFiresNothing) {
    showBareGame();
    const int64_t before = coins();
    input.click(frame(), kArea);
    // Thirty frames leave room for three shots, so a press that merely fired late would show up.
    frames(30);
    EXPECT_EQ(itemCount(), 0u);
    EXPECT_EQ(coins(), before);
}

TEST_F(BoardTest, WithoutCoinsAPressOffersTheGiftAndFiresNothing) {
    showBareGame();
    // The stock is emptied a frame before the press, so the hidden coin is checked on its own and
    // not as an effect of the gift.
    userStorage->setItem("金币", 0);
    frames(1);
    EXPECT_FALSE(d3()->发射器金币->activeSelf()) << "no coin waits on the launcher";
    input.down(frame(), kArea);
    frames(1);
    EXPECT_TRUE(giftOpen());
    EXPECT_FALSE(game()->running());
    EXPECT_EQ(platform::Time::timeScale, 0.f);
    EXPECT_EQ(itemCount(), 0u);
    input.up(frame(), kArea);
    frames(2);
    EXPECT_FALSE(d3()->发射器金币->activeSelf());
    // Closing the gift resumes the game.
    main->popups->hide("Gift");
    frames(40);
    EXPECT_TRUE(game()->running());
    EXPECT_EQ(platform::Time::timeScale, 1.f);
    EXPECT_EQ(coins(), 0);
}

TEST_F(BoardTest, FiredCoinsFlyOverTheHeapAndLandOnTheDefaultLayer) {
    showGame();
    hold(1);
    frames(1);
    // The 473 coins of the starting heap plus the one just fired.
    ASSERT_EQ(itemCount("金币"), 474u);
    const NodePtr coin = itemNodes("金币").back();
    EXPECT_EQ(coin->layer(), Const::layer_Role);
    float highest = 0;
    // The loop stops in the frame the layer changes, so the height covers the flight alone and z
    // is read where the coin touched down.
    for (int i = 0; i < 90 && coin->layer() == Const::layer_Role; ++i) {
        frames(1);
        highest = std::max(highest, coin->localPosition().y);
    }
    EXPECT_EQ(coin->layer(), Const::layer_Default) << "it touched the back wall or a role";
    EXPECT_GT(highest, 2.5f);
    EXPECT_GT(coin->localPosition().z, 1.5f) << "it flew over the heap to the back of the board";
}

}  // namespace board_test
