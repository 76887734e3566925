#pragma once
// The game headless, started as the executable starts it (GameSession): the
// engine, the game's assets as the build made them, a throw-away save folder,
// the scene file and the root behaviour's whole start-up, which ends on the
// loading page. Frames run through the engine, so scripted input goes through
// the real event system.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/game_session.h"
#include "context/const.h"
#include "data/user_storage.h"
#include "framework/main.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/frame.h"
#include "platform/engine/engine.h"
#include "platform/input/event_system.h"
#include "platform/input/keys.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/physics.h"
#include "platform/res/assets.h"
#include "platform/res/assets_dir.h"
#include "platform/scene/scene.h"
#include "platform/store/prefs.h"
#include "runtime/atlas.h"
#include "runtime/mats.h"
#include "runtime/prefabs.h"
#include "runtime/screen_size.h"
#include "runtime/sounds.h"
#include "text/txt.h"
#include "ui/toast.h"

namespace game_test {

struct GameTest : ::testing::Test {
    std::filesystem::path prefsDir, previousAssets;
    std::unique_ptr<GameSession> session;
    platform::Engine* engine = nullptr;
    UserStorage* userStorage = nullptr;
    Toast* toast = nullptr;
    platform::NodePtr canvas, container;
    Main* main = nullptr;
    platform::ScriptedInput input;
    // Set before the game starts: the engine's options (headless by default) and
    // a save to start from (written to the store before the start-up loads it).
    platform::EngineOptions engineOptions = [] {
        platform::EngineOptions o;
        o.headless = true;
        o.width = 640;
        o.height = 1136;
        o.seed = 1;
        return o;
    }();
    std::string storedSave;
    // Whether the registries hold the generals' portraits and cards (the
    // collection's tests look at them); decided by the first test of a program.
    static inline bool generalArt = false;

    // Headless on a screen of the design size; render tests open a window.
    virtual platform::EngineOptions options() { return engineOptions; }
    // The command line of the run: the engine's options, the build's assets and
    // the test's own save folder.
    CommandLine commandLine() {
        CommandLine c;
        c.engine = options();
        c.assetsDir = SG_BUILD_ASSETS_DIR;
        c.dataDir = prefsDir.string();
        return c;
    }

    void SetUp() override {
        clearAll();
        prefsDir = std::filesystem::temp_directory_path() /
                   ("sg-game-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(prefsDir);
        previousAssets = platform::AssetsDir::get();
        startGame();
    }
    // Starts the game on the save folder as it is (again after stopGame: the
    // next launch of the program).
    void startGame() {
        Main::loadResources = &registries;
        platform::Prefs::setDirectory(prefsDir);
        if (!storedSave.empty()) platform::Prefs::setString(Const::storageKey(), storedSave);
        session = std::make_unique<GameSession>(commandLine());
        ASSERT_TRUE(session->start()) << session->error();
        engine = &session->engine();
        frames(1);  // the root behaviour starts
        main = session->main();
        ASSERT_EQ(Const::main, main);
        userStorage = Const::userStorage;
        toast = Const::toast;
        canvas = platform::Scene::current().findRoot("Canvas");
        container = canvas->find("container");
        input.attach();
    }
    // The program exits: the exit preparations, then everything is gone.
    void stopGame() {
        input.detach();
        if (session) session->finish();
        session.reset();
        clearAll();
        main = nullptr;
        userStorage = nullptr;
        toast = nullptr;
        platform::Prefs::close();
    }
    void TearDown() override {
        stopGame();
        Main::loadResources = nullptr;
        std::filesystem::remove_all(prefsDir);
        platform::AssetsDir::set(previousAssets);
    }
    static void clearAll() {
        platform::Scene::current().clear();
        platform::Frame::reset();
        platform::EventSystem::current().reset();
        platform::Keys::reset();
        platform::Physics::reset();
        ScreenSize::reset();
        Prefabs::s.clear();
        Atlas::s.clear();
        Mats::s.clear();
        Sounds::reset();
        Const::reset();
    }
    // The registries as the start-up fills them, read once per test program and
    // shared by its tests (nothing changes them). To keep the tests quick the
    // background music, and the generals' art unless `generalArt` asks for it,
    // are left out.
    static void registries() {
        struct Loaded {
            decltype(Prefabs::s) prefabs;
            decltype(Atlas::s) atlas;
            decltype(Mats::s) mats;
            std::vector<std::shared_ptr<platform::AudioClip>> clips;
        };
        static const Loaded loaded = [] {
            for (const auto& g : Atlas::groups()) platform::Assets::setSpriteGroup(g.name, g.folder);
            Prefabs::Add(platform::Assets::templates("Prefab"));
            Loaded l;
            for (const auto& e : std::filesystem::directory_iterator(platform::AssetsDir::folder("Sound"))) {
                if (e.path().extension() != ".wav" || e.path().stem() == "背景音乐") continue;
                std::ifstream in(e.path(), std::ios::binary);
                const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                if (auto clip = platform::decodeWav(bytes.data(), bytes.size(), e.path().stem().string(), nullptr))
                    l.clips.push_back(std::move(clip));
            }
            for (const auto& g : Atlas::groups()) {
                const std::string group = g.name;
                if (!generalArt && (group == "cards" || group == "wujiangIcons")) Atlas::add(group, {});
                else Atlas::add(group, platform::Assets::sprites(g.folder));
            }
            Mats::add(platform::Assets::materials("Shader"));
            l.prefabs = Prefabs::s;
            l.atlas = Atlas::s;
            l.mats = Mats::s;
            return l;
        }();
        Prefabs::s = loaded.prefabs;
        Atlas::s = loaded.atlas;
        Mats::s = loaded.mats;
        Sounds::reset();
        Sounds::add(loaded.clips);
    }

    void frames(int n) { session->run(n); }
    int64_t frame() const { return platform::Time::frameCount; }
    // Clicks a node by its path below the root canvas, `after` frames from now,
    // and runs until the click has been delivered.
    void click(const std::string& path, int after = 0) {
        input.click(frame() + after, "Canvas/" + path);
        frames(after + 1);
        EXPECT_TRUE(input.errors().empty()) << input.errors().back();
    }
    int64_t coins() const { return userStorage->getItem("金币"); }
    int64_t points() const { return userStorage->getItem("积分"); }
};

}  // namespace game_test
