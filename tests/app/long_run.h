#pragma once
// The long runs of the game's executable, shared by the default suite (short
// forms) and the soak suite (the full ten minutes, twenty kills):
//   - an attract-mode run with its figures, and a second run on the same save;
//   - runs killed with SIGKILL at random moments, each restarted on its save.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include <unistd.h>

#include "context/const.h"
#include "platform/store/prefs.h"
#include "tests/app/game_process.h"

namespace long_run {

// The JSON line of --stats in a run's output (the last line that is one).
inline nlohmann::json statsOf(const std::string& output) {
    size_t end = output.size();
    while (end > 0) {
        size_t start = output.rfind('\n', end - 1);
        start = start == std::string::npos ? 0 : start + 1;
        const std::string line = output.substr(start, end - start);
        if (!line.empty() && line.front() == '{') {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded()) return j;
        }
        if (start == 0) break;
        end = start - 1;
    }
    return nullptr;
}

// The save record stored in a save folder, as text; empty when there is none.
inline std::string storedSave(const std::filesystem::path& dir) {
    platform::Prefs::setDirectory(dir);
    std::string text = platform::Prefs::getString(Const::storageKey());
    platform::Prefs::close();
    return text;
}

struct SaveFolder {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("sg-long-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    SaveFolder() { std::filesystem::remove_all(dir); }
    ~SaveFolder() { std::filesystem::remove_all(dir); }
};

// `frames` of attract mode on a save folder with a seed: the run's figures.
// At most three times slower than real time, plus the start-up: a game that
// crawls (a board flooded with bodies) fails here instead of running for hours.
inline nlohmann::json attractMode(const std::filesystem::path& dir, int frames, const char* seed) {
    const auto limit = std::chrono::seconds(frames / 60 * 3 + 60);
    GameProcess run({"--headless", "--autoplay", "--frames", std::to_string(frames), "--seed", seed, "--stats",
                     "--data-dir", dir.string()});
    const int status = run.waitFor(limit);
    const std::string out = run.output();
    EXPECT_NE(status, GameProcess::kTimedOut) << frames << " frames took longer than " << limit.count() << " s";
    EXPECT_EQ(status, 0) << out;
    const nlohmann::json s = statsOf(out);
    if (!s.is_object()) ADD_FAILURE() << out;
    return status == 0 && s.is_object() ? s : nlohmann::json();
}

// `frames` of attract mode with a seed; then a second, short run on the same
// save starts from where the first one ended.
inline void attractModeRun(int frames, bool expectEverything) {
    SaveFolder saves;
    const nlohmann::json s = attractMode(saves.dir, frames, "7");
    ASSERT_TRUE(s.is_object());
    EXPECT_EQ(s["frames"], frames);
    EXPECT_GT(s["coinsFired"].get<int64_t>(), 0) << s.dump();
    EXPECT_GT(s["coinsCollected"].get<int64_t>(), 0) << s.dump();
    if (expectEverything) {
        EXPECT_GE(s["prizes"].size(), 3u) << s.dump();
        EXPECT_GT(s["drumsStruck"].get<int64_t>(), 0) << s.dump();
        EXPECT_GT(s["rolesKilled"].get<int64_t>(), 0) << s.dump();
        // The board keeps moving what lands on it to the front: over ten minutes
        // most of what the launcher fires comes back over the edge.
        EXPECT_GE(s["coinsCollected"].get<int64_t>(), s["coinsFired"].get<int64_t>() / 2) << s.dump();
    }
    // What the first run left in the save is where the next one begins.
    const auto stored = nlohmann::json::parse(storedSave(saves.dir));
    EXPECT_EQ(stored["items"], s["currencies"]);
    EXPECT_FALSE(stored["_items"].is_null()) << "the board's layout is saved";
    std::string again;
    ASSERT_EQ(GameProcess::run({"--headless", "--frames", "1", "--stats", "--data-dir", saves.dir.string()}, &again),
              0)
        << again;
    EXPECT_EQ(statsOf(again)["currencies"], s["currencies"]);
    // The board and the write counter carry over too.
    const auto next = nlohmann::json::parse(storedSave(saves.dir));
    EXPECT_EQ(next["_items"], stored["_items"]);
    EXPECT_GE(next["times"].get<int64_t>(), stored["times"].get<int64_t>());
}

// Kills an attract-mode run at random moments; each time the save left behind
// is whole, no older than the one before it (its write counter `times` never
// goes back), and the next start reads exactly its currencies and keeps its
// board. A write committed before the kill survives it: SQLite's write-ahead
// log is in the OS's hands once the commit returns, and the next open replays it.
inline void killedRuns(int kills, unsigned seed) {
    SaveFolder saves;
    std::mt19937 pick(seed);
    // From the loading page (the first writes) to well into play.
    std::uniform_int_distribution<int> ms(150, 4000);
    int64_t lastTimes = -1;
    int found = 0;
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        {
            GameProcess game({"--headless", "--autoplay", "--seed", std::to_string(k), "--data-dir", saves.dir.string()});
            std::this_thread::sleep_for(std::chrono::milliseconds(ms(pick)));
            game.signal(SIGKILL);
            ASSERT_EQ(game.wait(), -SIGKILL) << game.output();
        }
        const std::string text = storedSave(saves.dir);
        if (text.empty()) {
            ASSERT_LT(lastTimes, 0) << "a save once written never disappears";
            continue;  // killed before its first write
        }
        const auto stored = nlohmann::json::parse(text, nullptr, false);
        ASSERT_FALSE(stored.is_discarded()) << "a broken save: " << text;
        ASSERT_TRUE(stored["times"].is_number_integer()) << text;
        EXPECT_GE(stored["times"].get<int64_t>(), lastTimes) << "the save went back to an older one";
        ++found;
        std::string out;
        ASSERT_EQ(GameProcess::run({"--headless", "--frames", "1", "--stats", "--data-dir", saves.dir.string()}, &out), 0)
            << out;
        EXPECT_EQ(statsOf(out)["currencies"], stored["items"]) << out;
        EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
        // The restart, which does not play, keeps the board and the counter.
        const auto after = nlohmann::json::parse(storedSave(saves.dir));
        EXPECT_EQ(after["_items"], stored["_items"]);
        EXPECT_GE(after["times"].get<int64_t>(), stored["times"].get<int64_t>());
        lastTimes = after["times"].get<int64_t>();
    }
    EXPECT_GT(found, 0) << "every kill came before the first write";
}

// A player who has recruited every general: their save, made by a short first
// run, owning every ID of the generals' table.
inline void recruitEveryGeneral(const std::filesystem::path& dir) {
    std::string out;
    ASSERT_EQ(GameProcess::run({"--headless", "--frames", "60", "--data-dir", dir.string()}, &out), 0) << out;
    std::ifstream table(std::filesystem::path(SG_BUILD_ASSETS_DIR) / "datas" / "Wujiang(武将).json");
    const auto generals = nlohmann::json::parse(table);
    auto save = nlohmann::json::parse(storedSave(dir));
    save["wujiangs"] = nlohmann::json::array();
    for (const auto& g : generals) save["wujiangs"].push_back(g["ID"]);
    platform::Prefs::setDirectory(dir);
    platform::Prefs::setString(Const::storageKey(), save.dump());
    platform::Prefs::close();
}

// Attract mode with every general recruited: the hardest hits the game deals.
// The board must stay a board: the roles die faster than without generals, but
// what they drop never floods it, and the game runs as fast as ever. A peak
// memory of 0 is not checked (the sanitizers' own memory would dwarf it).
inline void everyGeneralRun(int frames, const char* seed, double peakRssMb = 0) {
    SaveFolder saves;
    ASSERT_NO_FATAL_FAILURE(recruitEveryGeneral(saves.dir));
    const nlohmann::json s = attractMode(saves.dir, frames, seed);
    ASSERT_TRUE(s.is_object());
    const auto fired = s["coinsFired"].get<int64_t>();
    ASSERT_GT(fired, 0) << s.dump();
    // A game without generals holds 250 to 500 items; a flooded one thousands.
    EXPECT_LE(s["boardItemsMost"].get<int64_t>(), 700) << s.dump();
    // Without generals about 2 roles die for every 100 coins fired.
    EXPECT_LE(s["rolesKilled"].get<double>() * 100.0 / static_cast<double>(fired), 10.0) << s.dump();
    EXPECT_GT(s["rolesKilled"].get<int64_t>(), 0) << s.dump();
    if (peakRssMb > 0) {
        EXPECT_LE(s["peakRssMb"].get<double>(), peakRssMb) << s.dump();
    }
}

}  // namespace long_run
