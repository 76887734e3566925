// A save the game cannot keep: another program holding it, files the player
// may not write, a second copy of the game on the same save. The player's own
// save is played where it can be read, the player is told on screen, and the
// stored save is never written over by a game that could not read it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "framework/save_notice.h"
#include "tests/app/long_run.h"
#include "tests/game/game_fixture.h"
#include "tests/support/store_faults.h"
#include "text/txt.h"

namespace {

using store_faults::LockHolder;

// 1234 coins cannot be mistaken for the 88 of a new game, and `times` shows whether the record was
// written again.
constexpr const char* kPlayersSave = R"({"times": 5, "items": {"积分": 50, "金币": 1234, "视频券": 0}})";

// The save's text as it stands on disk, read by a connection of its own.
std::string onDisk(const std::filesystem::path& dir) { return store_faults::storedText(dir, Const::storageKey()); }
// Gives -1 when there is no record or it does not parse, as parsing without exceptions yields a
// value that is no object. A record that does parse must hold the coins under "items": a const
// lookup does not add a missing key.
int64_t coinsOnDisk(const std::filesystem::path& dir) {
    const auto j = nlohmann::json::parse(onDisk(dir), nullptr, false);
    return j.is_object() ? j["items"]["金币"].get<int64_t>() : -1;
}

struct SaveTroubleTest : game_test::GameTest {
    // The next launch finds the player's save with another program holding it.
    std::unique_ptr<LockHolder> relaunchHeldBy(LockHolder::Kind kind) {
        // The order counts: the running game lets go of the store, the save is planted and the
        // connection closed, and the lock is held before the next start. The caller keeps the
        // returned holder for as long as the lock is needed.
        stopGame();
        platform::Prefs::setDirectory(prefsDir);
        platform::Prefs::setString(Const::storageKey(), kPlayersSave);
        platform::Prefs::close();
        auto holder = std::make_unique<LockHolder>(prefsDir / "prefs.sqlite", kind);
        EXPECT_TRUE(holder->holding());
        const auto t0 = std::chrono::steady_clock::now();
        startGame();
        // Times the start alone, without planting the save or taking the lock.
        startSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return holder;
    }
    // Empty when there is no notice, when it is hidden or when it has no text, so "" means that
    // the player sees nothing.
    std::string notice() {
        SaveNotice* n = main->saveNotice();
        if (!n || !n->container->activeInHierarchy() || !n->txt) return {};
        return n->txt->text();
    }
    double startSeconds = 0;
};

TEST_F(SaveTroubleTest, WhileAnotherProgramHoldsTheWriteLockThePlayersSaveIsPlayedAndSavedOnceItLetsGo) {
    auto holder = relaunchHeldBy(LockHolder::Kind::Writing);
    frames(2);
    EXPECT_EQ(coins(), 1234) << "the player's own save";
    userStorage->addItem("金币", 10);
    frames(2);
    // False means that the write is still waiting after 5 seconds. The frame that follows lets the
    // game put up its notice.
    ASSERT_FALSE(platform::Prefs::waitWritten(std::chrono::seconds(5)));
    frames(1);
    EXPECT_NE(notice().find("进度暂时没能保存：存档正被其他程序占用"), std::string::npos) << notice();
    EXPECT_EQ(coinsOnDisk(prefsDir), 1234);
    holder->release();
    // Nothing is changed after the release, so the write that was held up has to go through by
    // itself: 1234 + 10 = 1244.
    ASSERT_TRUE(platform::Prefs::waitWritten(std::chrono::seconds(5)));
    frames(1);
    EXPECT_EQ(notice(), "") << "saving works again";
    EXPECT_EQ(coinsOnDisk(prefsDir), 1244);
}

TEST_F(SaveTroubleTest, ASaveLockedAgainstReadingIsSaidSoQuicklyAndNeverWrittenOver) {
    // This lock shuts out readers too, so the game cannot learn what the save holds.
    auto holder = relaunchHeldBy(LockHolder::Kind::Everything);
    EXPECT_LT(startSeconds, 1.5) << "the start waited for the other program";
    frames(2);
    EXPECT_EQ(coins(), 88) << "a new game, in memory only";
    EXPECT_NE(notice().find("读不到你的存档：存档正被其他程序占用"), std::string::npos) << notice();
    EXPECT_NE(notice().find("进度不会保存"), std::string::npos) << notice();
    // Gives the game something to save, so that the untouched record at the end means something.
    userStorage->addItem("金币", 10);
    frames(2);
    stopGame();
    // Released only after the game has stopped; the check below needs to read the file itself.
    holder->release();
    EXPECT_EQ(coinsOnDisk(prefsDir), 1234) << "the player's save is as it was";
}

TEST_F(SaveTroubleTest, ADamagedSaveSetAsideForANewOneIsToldForAWhile) {
    stopGame();
    std::filesystem::create_directories(prefsDir);
    // 8192 bytes of x lack the header of an SQLite file, so it cannot be opened as a database. The
    // temporary stream closes at the end of the statement, which puts the bytes on disk before the
    // game starts.
    std::ofstream(prefsDir / "prefs.sqlite", std::ios::binary) << std::string(8192, 'x');
    startGame();
    frames(2);
    EXPECT_EQ(coins(), 88);
    EXPECT_NE(notice().find("存档损坏读不出来，已原样另存一份"), std::string::npos)
        << notice();
    // The notice is taken down by the count of frames, not by anything the player does.
    frames(SaveNotice::kSetAsideFrames);
    EXPECT_EQ(notice(), "") << "the new save is being kept";
}

// The executable as the player runs it, on a save the player may not write.
TEST(SaveTroubleRun, ASaveThePlayerMayNotWriteIsPlayedAndThePlayerIsTold) {
    long_run::SaveFolder saves;
    platform::Prefs::setDirectory(saves.dir);
    platform::Prefs::setString(Const::storageKey(), kPlayersSave);
    platform::Prefs::close();
    using P = std::filesystem::perms;
    // The folder loses its write permission as well as the file, since SQLite keeps its journal
    // files beside the database.
    std::filesystem::permissions(saves.dir, P::owner_read | P::owner_exec | P::group_read | P::group_exec |
                                                P::others_read | P::others_exec);
    std::filesystem::permissions(saves.dir / "prefs.sqlite", P::owner_read | P::group_read | P::others_read);
    // `true` runs the game as another user when the tests run as root, whom file modes do not
    // stop. The read permission for others above is what lets that user read the save.
    GameProcess game({"--headless", "--autoplay", "--frames", "300", "--stats", "--data-dir", saves.dir.string()}, true);
    EXPECT_EQ(game.wait(), 0) << game.output();
    const auto stats = long_run::statsOf(game.output());
    ASSERT_TRUE(stats.is_object()) << game.output();
    EXPECT_EQ(stats["frames"], 300);
    // Autoplay spends coins during the 300 frames, so the bound lies below 1234 but far above a
    // new game's 88.
    EXPECT_GT(stats["currencies"]["金币"].get<int64_t>(), 1000) << "played on from the player's 1234 coins";
    EXPECT_NE(game.output().find("存档提示：进度暂时没能保存：存档文件或文件夹是只读的"), std::string::npos)
        << game.output();
    // Write permission comes back so that SaveFolder can delete the folder at the end.
    std::filesystem::permissions(saves.dir, P::all);
    EXPECT_EQ(coinsOnDisk(saves.dir), 1234);
    EXPECT_EQ(nlohmann::json::parse(onDisk(saves.dir))["times"], 5) << "not written";
}

TEST(SaveTroubleRun, ASecondCopyOfTheGameOnTheSameSaveIsRefused) {
    long_run::SaveFolder saves;
    GameProcess first({"--headless", "--autoplay", "--stats", "--data-dir", saves.dir.string()});
    // Waits up to 30 seconds (300 times 100 ms) for the first copy's save, the sign that it is
    // running on this folder.
    for (int i = 0; i < 300 && long_run::storedSave(saves.dir).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string out;
    EXPECT_EQ(GameProcess::run({"--headless", "--frames", "1", "--data-dir", saves.dir.string()}, &out), 1) << out;
    EXPECT_NE(out.find("is in use by another running copy of the game"), std::string::npos) << out;
    first.signal(SIGTERM);
    // wait() also collects the rest of the output, so the figures are complete when statsOf reads
    // them.
    EXPECT_EQ(first.wait(), 0) << first.output();
    const auto s = long_run::statsOf(first.output());
    EXPECT_EQ(nlohmann::json::parse(long_run::storedSave(saves.dir))["items"], s["currencies"])
        << "the first copy's progress is whole";
    // The refusal ends with the first copy: the same folder is accepted once that has exited.
    EXPECT_EQ(GameProcess::run({"--headless", "--frames", "1", "--data-dir", saves.dir.string()}, &out), 0) << out;
}

}  // namespace
