// The orderly exit: whatever stops the game (a quit request, a signal, the frame
// limit), what the player has won is in the save when the program ends.
#include <gtest/gtest.h>

#include <csignal>

#include "board/moneys.h"
#include "platform/core/application.h"
#include "tests/app/long_run.h"
#include "tests/game/game_fixture.h"

namespace {

struct ExitTest : game_test::GameTest {};

TEST_F(ExitTest, AQuitRequestLandsTheRewardsInTheAirAndWritesTheSave) {
    frames(60);  // the menu
    const int64_t before = coins();
    main->moneys->addMoney("金币", 30, container->find("toast"));
    frames(3);
    ASSERT_GT(main->moneys->flightsInAir(), 0u);
    platform::Application::quit();
    frames(100);  // the run stops at the request
    EXPECT_EQ(session->quitReason(), platform::QuitReason::Requested);
    session->finish();
    EXPECT_EQ(main->moneys->flightsInAir(), 0u);
    EXPECT_EQ(coins(), before + 30);
    EXPECT_FALSE(userStorage->isDirty()) << "written at once";
    const auto stored = nlohmann::json::parse(platform::Prefs::getString(Const::storageKey()));
    EXPECT_EQ(stored["items"]["金币"], before + 30);
}

TEST(ExitByTerm, SigtermEndsTheRunWithStatusZero) {
    long_run::SaveFolder saves;
    GameProcess game({"--headless", "--autoplay", "--stats", "--data-dir", saves.dir.string()});
    // Into play first (a slow machine may take seconds to start): the first write
    // of the save, then a moment of play.
    for (int i = 0; i < 300 && !std::filesystem::exists(saves.dir / "prefs.sqlite"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int i = 0; i < 300 && long_run::storedSave(saves.dir).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    game.signal(SIGTERM);
    EXPECT_EQ(game.wait(), 0) << game.output();
    const auto s = long_run::statsOf(game.output());
    ASSERT_TRUE(s.is_object()) << game.output();
    EXPECT_EQ(nlohmann::json::parse(long_run::storedSave(saves.dir))["items"], s["currencies"]);
}

}  // namespace
