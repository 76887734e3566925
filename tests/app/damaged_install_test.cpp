// An install with a resource the game cannot run without damaged or missing:
// the start stops with status 1 and a message that names the file and what is
// wrong with it, and the player's save is left exactly as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/app/damaged_install.h"
#include "tests/app/long_run.h"

namespace {

using damaged_install::Damage;

struct Case {
    const char* file;  // relative to the resource folder
    Damage damage;
    const char* named;  // what the message must say
};

// The item table without its coin row: the table reads, but the board has no coin.
std::string itemTableWithoutCoin() {
    std::ifstream in(std::filesystem::path(SG_BUILD_ASSETS_DIR) / "datas/Item(道具).json", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string row = "\"Name\": \"金币\"";
    const size_t at = text.find(row);
    if (at != std::string::npos) text.replace(at, row.size(), "\"Name\": \"金\"");
    return text;
}

TEST(DamagedInstall, AResourceTheGameCannotRunWithoutStopsTheStartAndLeavesTheSave) {
    long_run::SaveFolder saves;
    std::string out;
    ASSERT_EQ(GameProcess::run({"--headless", "--frames", "30", "--data-dir", saves.dir.string()}, &out), 0) << out;
    // A save from an earlier day: a start that ran on would write it at once.
    auto save = nlohmann::json::parse(long_run::storedSave(saves.dir));
    save["最后登录日子"] = 1;
    const std::string before = save.dump();
    platform::Prefs::setDirectory(saves.dir);
    platform::Prefs::setString(Const::storageKey(), before);
    platform::Prefs::close();
    const Case cases[] = {
        {"Prefab/Game.json", Damage::Truncated, "Prefab/Game.json"},
        {"Prefab/Menu.json", Damage::Truncated, "Prefab/Menu.json"},
        {"Prefab/Loading.json", Damage::Garbage, "Prefab/Loading.json"},
        {"Prefab/Start_.json", Damage::Missing, "Prefab/Start_.json: the file is missing"},
        {"Prefab/金币.json", Damage::Truncated, "Prefab/金币.json"},
        {"Prefab/金币.json", Damage::Missing, "Prefab/金币.json: the file is missing"},
        {"Prefab/转台碰撞体.json", Damage::Garbage, "Prefab/转台碰撞体.json"},
        {"datas/Item(道具).json", Damage::Truncated, "Item(道具).json"},
        {"datas/Role(角色).json", Damage::Garbage, "Role(角色).json"},
        {"Font/正文.fnt", Damage::Garbage, "Font/正文.fnt"},
    };
    auto expectRefused = [&](const damaged_install::Install& install, const std::string& named) {
        std::string output;
        const int status = GameProcess::run(
            {"--headless", "--frames", "30", "--assets", install.dir.string(), "--data-dir", saves.dir.string()},
            &output);
        EXPECT_EQ(status, 1) << output;
        EXPECT_NE(output.find("sanguo-dozer: the game cannot start: "), std::string::npos) << output;
        EXPECT_NE(output.find(named), std::string::npos) << output;
        EXPECT_EQ(long_run::storedSave(saves.dir), before) << "the save was written";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        expectRefused(damaged_install::Install(SG_BUILD_ASSETS_DIR, c.file, c.damage), c.named);
    }
    SCOPED_TRACE("the item table without the coin's row");
    expectRefused(damaged_install::Install(SG_BUILD_ASSETS_DIR, "datas/Item(道具).json", itemTableWithoutCoin()),
                  "the item table (datas) has no row for 金币");
}

}  // namespace
