#pragma once
// The game headless: the engine, the game's assets as the build made them, a
// throw-away preferences store, the scene file, and the root behaviour started
// on the root canvas with the services it relies on. Frames run through the
// engine, so scripted input goes through the real event system.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/const.h"
#include "app/main.h"
#include "data/datas_manager.h"
#include "data/user_storage.h"
#include "formula/gongshis.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/frame.h"
#include "platform/engine/engine.h"
#include "platform/input/event_system.h"
#include "platform/input/keys.h"
#include "platform/input/scripted_input.h"
#include "platform/res/assets.h"
#include "platform/res/assets_dir.h"
#include "platform/res/scene_file.h"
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
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<UserStorage> userStorage;
    std::unique_ptr<Gongshis> gongshis;
    std::unique_ptr<Toast> toast;
    platform::NodePtr canvas, container;
    Main* main = nullptr;
    platform::ScriptedInput input;
    // Set before SetUp: a save to start from, written to the store before the
    // start-up loads the record.
    std::string storedSave;
    // Whether the registries hold the generals' portraits and cards (the
    // collection's tests look at them); decided by the first test of a program.
    static inline bool generalArt = false;

    void SetUp() override {
        clearAll();
        prefsDir = std::filesystem::temp_directory_path() /
                   ("sg-game-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(prefsDir);
        platform::Prefs::setDirectory(prefsDir);
        if (!storedSave.empty()) platform::Prefs::setString(Const::storageKey(), storedSave);
        previousAssets = platform::AssetsDir::get();
        platform::AssetsDir::set(SG_BUILD_ASSETS_DIR);
        engine = std::make_unique<platform::Engine>(options());
        ASSERT_TRUE(engine->start()) << engine->error();
        platform::Audio::start(platform::AudioOutput::Null);
        Txt::registerLoader();

        // The services the start-up builds before the SDK bridge.
        DatasManager::Init();
        gongshis = std::make_unique<Gongshis>(DatasManager::GongshiDatas);
        Const::gongshis = gongshis.get();
        userStorage = std::make_unique<UserStorage>();
        Const::userStorage = userStorage.get();
        userStorage->init(Const::storageKey());
        userStorage->update(R"({"times":0})");
        registries();
        platform::SceneFile::load("main");
        canvas = platform::Scene::current().findRoot("Canvas");
        ASSERT_TRUE(canvas);
        container = canvas->find("container");
        toast = std::make_unique<Toast>(container->find("toast"));
        Const::toast = toast.get();
        main = canvas->addComponent<Main>();
        frames(1);  // the root behaviour starts
        ASSERT_EQ(Const::main, main);
        ScreenSize::start(canvas, container);
        input.attach();
    }
    // Headless on a screen of the design size; render tests open a window.
    virtual platform::EngineOptions options() {
        platform::EngineOptions o;
        o.headless = true;
        o.width = 640;
        o.height = 1136;
        return o;
    }
    void TearDown() override {
        input.detach();
        clearAll();
        engine.reset();
        platform::Audio::stop();
        toast.reset();
        userStorage.reset();
        gongshis.reset();
        platform::Prefs::close();
        std::filesystem::remove_all(prefsDir);
        platform::AssetsDir::set(previousAssets);
    }
    static void clearAll() {
        platform::Scene::current().clear();
        platform::Frame::reset();
        platform::EventSystem::current().reset();
        platform::Keys::reset();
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

    void frames(int n) { engine->run(n); }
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
