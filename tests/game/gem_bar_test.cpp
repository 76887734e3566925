/*
 * Builds the gem bar on a fresh copy of the game page and checks that refresh lights the first
 * slots, as many as the save counts.
 */
#include <gtest/gtest.h>

#include "board/gem_bar.h"
#include "tests/game/game_fixture.h"

using GemBarTest = game_test::GameTest;

TEST_F(GemBarTest, TheGemBarLightsAsManySlotsAsTheSaveCounts) {
    platform::NodePtr page = Prefabs::Instantiate("Game", container->find("pages/container"));
    ASSERT_TRUE(page);
    GemBar bar(page->find("top/gemBar"));
    ASSERT_EQ(bar.gems.size(), 5u);
    for (int32_t lit : {0, 4, 5}) {
        // Going from none to full covers both limits of the five slots.
        userStorage->gems = lit;
        bar.refresh();
        for (size_t i = 0; i < bar.gems.size(); ++i)
            EXPECT_EQ(bar.gems[i]->activeSelf(), static_cast<int32_t>(i) < lit) << lit << " lit, slot " << i;
    }
}
