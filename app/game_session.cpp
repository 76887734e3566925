#include "app/game_session.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/autoplay.h"
#include "app/build_info.h"
#include "app/back_key.h"
#include "board/game.h"
#include "app/game_shell.h"
#include "context/const.h"
#include "framework/main.h"
#include "framework/run_stats.h"
#include "platform/core/frame.h"
#include "platform/core/screen.h"
#include "platform/input/event_system.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/physics.h"
#include "platform/res/assets.h"
#include "platform/res/assets_dir.h"
#include "platform/res/scene_file.h"
#include "platform/scene/scene.h"
#include "platform/store/prefs.h"
#include "runtime/atlas.h"
#include "sdk/sdk_variant.h"
#include "text/txt.h"
#include "ui/pages.h"

namespace {
constexpr const char* kFirstMenuStep = "first menu frame";
}  // namespace

GameSession::GameSession(CommandLine options) : options_(std::move(options)) {}

GameSession::~GameSession() {
    script_.reset();
    platform::Frame::remove(kFirstMenuStep);
    // The scene goes first: its behaviours reach into the engine's services.
    platform::Scene::current().clear();
    engine_.reset();
}

bool GameSession::start() {
    if (!findAssets()) return false;
    if (!options_.dataDir.empty()) platform::Prefs::setDirectory(options_.dataDir);
    // Two copies of the game on one save would overwrite each other's progress.
    if (std::string why; !platform::Prefs::claimDirectory(why)) {
        error_ = why + "; close it first, or give this one another --data-dir";
        return false;
    }
    if (!options_.hostClassPath.empty() && !SdkVariant::startHost(options_.hostClassPath, error_)) {
        error_ = "--host-classpath: " + error_;
        return false;
    }
    if (options_.engine.icon.empty()) options_.engine.icon = (platform::AssetsDir::get() / "icon.png").string();
    if (options_.engine.appId.empty()) options_.engine.appId = BuildInfo::kAppId;
    // The game is made for a phone held upright: a phone locks its rotation, a
    // window of another shape shows it upright between bars.
    platform::Screen::requestOrientation(platform::Orientation::Portrait);
    engine_ = std::make_unique<platform::Engine>(options_.engine);
    if (!engine_->start()) {
        error_ = engine_->error();
        return false;
    }
    Txt::registerLoader();
    RunStats::reset();
    // The scene names its sprites by group ("ui/金币").
    for (const auto& g : Atlas::groups()) platform::Assets::setSpriteGroup(g.name, g.folder);
    try {
        platform::SceneFile::load("main");
    } catch (const std::exception& e) {
        error_ = std::string("the scene cannot be loaded: ") + e.what();
        return false;
    }
    platform::NodePtr canvas = platform::Scene::current().findRoot("Canvas");
    if (!canvas) {
        error_ = "the scene has no root node \"Canvas\"";
        return false;
    }
    setGameShell();
    main_ = canvas->addComponent<Main>();
    canvas->addComponent<BackKey>();
    if (options_.autoplay) autoplay_ = canvas->addComponent<Autoplay>(options_.engine.seed.value_or(0));
    if (!options_.script.lines().empty()) {
        script_ = std::make_unique<platform::ScriptedInput>();
        options_.script.feed(*script_);
        script_->attach();
    }
    engine_->onQuit([this](platform::QuitReason why) { quitReason_ = why; });
    // Off the screen the frames stop, and with them the save's own writes: the
    // game is saved as it stands first, as at a quit (a hidden page or window
    // may be killed without another word), and goes on where it was when shown.
    engine_->onShownChanged([this](bool shown) { shown ? resume() : suspend(); });
    // The start-up figure: the first frame whose picture holds the menu, taken
    // after that frame has been drawn (the step follows the engine's render step)
    // and once some of the sliding page is inside the screen, not while it is
    // active but still beside it.
    platform::Frame::add(platform::FramePhase::Render, kFirstMenuStep, [this] {
        if (!main_ || !main_->pages) return;
        Page* menu = main_->pages->s.find("Menu") ? main_->pages->getPage("Menu") : nullptr;
        if (!menu || !menu->container || !menu->container->activeInHierarchy()) return;
        const float x = menu->container->localPosition().x;
        const float wid = static_cast<float>(Const::wid);
        if (wid > 0 && std::abs(x) >= wid) return;
        RunStats::firstMenuMs = RunStats::sinceStartMs();
        platform::Frame::remove(kFirstMenuStep);
    });
    return true;
}

bool GameSession::findAssets() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!options_.assetsDir.empty()) {
        platform::AssetsDir::set(options_.assetsDir);
    } else {
        platform::AssetsDir::setInstalled(BuildInfo::kInstalledAssets);
        const std::vector<fs::path> searched = platform::AssetsDir::searched();
        if (!fs::is_directory(platform::AssetsDir::get(), ec)) {
            error_ = "the game's resource folder is missing: looked in ";
            for (size_t i = 0; i < searched.size(); ++i)
                error_ += (i == 0 ? "" : i + 1 == searched.size() ? " and " : ", ") + searched[i].string();
            error_ += " (give it with --assets DIR)";
            return false;
        }
    }
    const fs::path dir = platform::AssetsDir::get();
    const std::string named = options_.assetsDir.empty() ? dir.string() : "--assets " + dir.string();
    if (!fs::is_directory(dir, ec)) {
        error_ = named + ": not the game's resource folder (there is no such folder)";
        return false;
    }
    // A folder the player may not read says so, rather than look empty.
    fs::directory_iterator probe(dir / "Prefab", ec);
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted) {
        error_ = named + ": the game's resource folder cannot be read (" + ec.message() + ")";
        return false;
    }
    if (ec || !fs::is_directory(dir / "Prefab", ec)) {
        error_ = named + ": not the game's resource folder (it has no Prefab folder)";
        return false;
    }
    return true;
}

int64_t GameSession::run(int64_t frames) {
    // A picture after a known number of frames is a batch job: the frames run
    // undrawn and unpaced (software GL draws the board slowly), and the picture
    // is drawn from the final state.
    if (frames < 0 && options_.engine.frames >= 0 && !options_.engine.headless && !options_.engine.screenshot.empty())
        engine_->setDrawing(false);
    const int64_t ran = engine_->run(frames);
    frames_ += ran;
    return ran;
}

std::string GameSession::startError() const { return main_ ? main_->startError() : std::string(); }

bool GameSession::runFrame() {
    if (!engine_->runFrame(pendingQuit_)) return false;
    ++frames_;
    return true;
}

void GameSession::stop() { engine_->end(pendingQuit_); }

void GameSession::setShown(bool shown) { engine_->setShown(shown); }

void GameSession::suspend() {
    resumeGame_ = Const::game && Const::game->running();
    finish();
}

void GameSession::resume() {
    if (resumeGame_ && Const::game && !Const::game->running()) Const::game->resume();
    resumeGame_ = false;
}

void GameSession::finish() {
    if (main_) main_->prepareExit();
}

std::vector<std::string> GameSession::scriptErrors() const {
    std::vector<std::string> out;
    if (!script_) return out;
    // A click is a press and a release: one message for the pair.
    for (const std::string& e : script_->errors())
        if (out.empty() || out.back() != e) out.push_back(e);
    return out;
}

std::string GameSession::statsLine() const { return RunStats::json(frames_, engine_->frameTimes()); }

void GameSession::resetProcessState() {
    platform::Frame::reset();
    platform::EventSystem::current().reset();
    platform::Physics::reset();
    platform::Prefs::close();
}
