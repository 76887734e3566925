// The machine's moving parts: the turntable with its colliders, the sliding
// blocks, the launcher's sweep, the base plate's flip and the wall.
#include "board/drum_bar.h"
#include "tests/board/board_fixture.h"
#include "ui/btn.h"

namespace board_test {

TEST_F(BoardTest, TheTurntableTurnsAFifthOfADegreeAFrameAndItsCollidersFollow) {
    showBareGame();
    const float start = d3()->转台角度.y;
    frames(50);
    // Fifty frames at 0.2 degrees make 10. The plain difference holds only while the angle does
    // not wrap in between.
    EXPECT_NEAR(d3()->转台角度.y - start, 10.f, 1e-3f);
    frames(1);  // the bodies reach where their followers were
    for (size_t i = 0; i < 12; ++i) {
        const NodePtr body = d3()->转台碰撞体们[i]->node()->ptr();
        const Vec3 follower = d3()->转台碰撞体跟随们[i]->position();
        EXPECT_LT(length(body->position() - follower), 0.02f) << i;
        // The height is dropped to leave the distance from the vertical axis through the origin:
        // the twelve followers lie on one circle around it.
        const Vec3 flat{follower.x, 0, follower.z};
        EXPECT_NEAR(length(flat), 2.14f, 1e-4f);
    }
    // The angle keeps within one turn, however long the game runs.
    for (int i = 0; i < 5; ++i) frames(400);
    // The 2000 frames above add 400 degrees, more than a full turn, so the angle must have wrapped
    // by now.
    EXPECT_GE(d3()->转台角度.y, 0.f);
    EXPECT_LT(d3()->转台角度.y, 360.f);
    EXPECT_TRUE(platform::sameRotation(d3()->转台->localRotation(), platform::Quat::euler(d3()->转台角度), 1e-5f));
}

TEST_F(BoardTest, TheBlocksSlideBetweenTheirEndsAndTheLauncherSweeps) {
    showBareGame();
    const NodePtr blocks = d3()->container->find("底座动");
    // The extremes start far outside the range of travel, so the first frame replaces them.
    float minZ = 1e9f, maxZ = -1e9f, minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < 60 * 9; ++i) {
        frames(1);
        minZ = std::min(minZ, blocks->localPosition().z);
        maxZ = std::max(maxZ, blocks->localPosition().z);
        minX = std::min(minX, d3()->发射器->localPosition().x);
        maxX = std::max(maxX, d3()->发射器->localPosition().x);
        for (size_t k = 0; k < 3; ++k) {
            const Vec3 body = d3()->底座动碰撞体们[k]->node()->position();
            const Vec3 block = d3()->底座动碰撞体跟随们[k]->position();
            ASSERT_LT(length(body - block), 0.05f) << "the bodies keep up with the blocks, a frame or two behind";
        }
    }
    EXPECT_NEAR(minZ, -1.9f, 1e-4f);
    EXPECT_NEAR(maxZ, 0.75f, 1e-4f);
    EXPECT_NEAR(minX, -0.5f, 1e-4f);
    EXPECT_NEAR(maxX, 0.5f, 1e-4f);
}

TEST_F(BoardTest, TheBasePlateTiltsForSevenSecondsAndTheDrumReArmsWhenItEnds) {
    showBareGame();
    userStorage->drum = 1;  // full again by the end, so the re-armed drum stays strikable
    d3()->掀底板();
    EXPECT_TRUE(d3()->正在掀底板);
    frames(62);
    // Euler angles read back within one turn, so a tilt of -10 degrees shows as 350.
    EXPECT_NEAR(d3()->底板->localEulerAngles().x, 350.f, 1e-3f) << "down by 10 degrees after 1 s";
    // This makes 62 + 115 = 177 frames, just short of the 180 at which one second of tilting and
    // two of holding are over.
    frames(60 * 2 - 5);
    EXPECT_NEAR(d3()->底板->localEulerAngles().x, 350.f, 1e-3f) << "held for 2 s";
    // Now 424 frames in all, four past the seven seconds.
    frames(60 * 4 + 7);
    EXPECT_FALSE(d3()->正在掀底板);
    EXPECT_TRUE(game()->drumBar->drum->enabled);
    EXPECT_NEAR(d3()->底板->localEulerAngles().x, 0.f, 1e-3f);
}

TEST_F(BoardTest, TheTiltedPlateDumpsWhatLiesOnItOverTheFrontEdge) {
    showBareGame();
    d3()->holdMovingParts(true);
    for (int i = 0; i < 6; ++i) d3()->addItem("金币", {-1.5f + 0.6f * static_cast<float>(i), 0.1f, -6.3f}, {0, 0, 0}, false);
    frames(60);
    // All six must still lie there after a second at rest, so that a coin missing later can be put
    // down to the flip.
    ASSERT_EQ(itemCount(), 6u);
    d3()->掀底板();
    frames(60 * 7);
    EXPECT_LT(itemCount(), 6u) << "the flip visibly changes the game";
}

TEST_F(BoardTest, TheWallRisesForThirtySecondsAndASecondRuyiStartsItAgain) {
    showBareGame();
    const NodePtr wall = d3()->墙;
    EXPECT_FALSE(wall->activeSelf());
    d3()->升起墙();
    EXPECT_TRUE(wall->activeSelf());
    frames(122);
    EXPECT_FLOAT_EQ(wall->localPosition().y, 0.f);
    // The first hold would run out about 32 s after the first call. The check after the next 31 s
    // comes at about 53 s, so it passes only if the second call started the time anew.
    frames(60 * 20);
    d3()->升起墙();  // a second 如意 while it is up
    frames(60 * 31);
    EXPECT_TRUE(wall->activeSelf()) << "a fresh 30 s hold";
    EXPECT_FLOAT_EQ(wall->localPosition().y, 0.f);
    // 1860 + 184 = 2044 frames after the second call, which is 34 s and four frames: room for the
    // 2 s rise, the 30 s hold and the way down.
    frames(60 * 3 + 4);
    EXPECT_FALSE(wall->activeSelf());
    EXPECT_FLOAT_EQ(wall->localPosition().y, -0.84f);
}

TEST_F(BoardTest, TheRaisedWallKeepsTheSidesOfTheFront) {
    showBareGame();
    d3()->holdMovingParts(true);
    d3()->升起墙();
    // The rise takes about 120 frames, so the wall stands at full height before the coins set off.
    frames(130);
    // Coins sliding towards the open sides of the front stop at the wall.
    for (float side : {-1.f, 1.f}) {
        auto c = d3()->addItem("金币", {side * 2.3f, 0.1f, -5.5f}, {0, 0, 0}, false);
        // At 3 units a second from 2.3, a coin that nothing slowed would pass 2.75 in about nine
        // frames, so the 120 below are ample to show an escape.
        c->addVelocityChange({side * 3.f, 0, 0});
    }
    frames(120);
    EXPECT_EQ(itemCount(), 2u);
    for (const NodePtr& n : itemNodes()) EXPECT_LT(std::fabs(n->localPosition().x), 2.75f);
}

}  // namespace board_test
