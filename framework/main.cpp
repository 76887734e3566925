#include "framework/main.h"

#include <cmath>
#include <stdexcept>

#include "context/const.h"
#include "data/datas_manager.h"
#include "data/user_storage.h"
#include "formula/gongshis.h"
#include "framework/save_notice.h"
#include "platform/core/action.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/scene/scene.h"
#include "runtime/delays.h"
#include "runtime/enter_frames.h"
#include "runtime/registries.h"
#include "runtime/screen_size.h"
#include "runtime/tweens.h"
#include "text/font_check.h"
#include "text/txt.h"

using platform::NodePtr;

Main::Main() = default;

Main::~Main() {
    if (Const::main == this) Const::main = nullptr;
    if (Const::delays == delays_.get()) Const::delays = nullptr;
    if (Const::enterFrames == enterFrames_.get()) Const::enterFrames = nullptr;
    if (Const::tweens == tweens_.get()) Const::tweens = nullptr;
    if (Const::toast == toast_.get()) Const::toast = nullptr;
    if (Const::gongshis == gongshis_.get()) Const::gongshis = nullptr;
    if (Const::userStorage == userStorage_.get()) Const::userStorage = nullptr;
}

NodePtr Main::required(const NodePtr& parent, const char* name) {
    NodePtr n = parent ? parent->find(name) : nullptr;
    if (!n) throw std::runtime_error(std::string("scene node missing: ") + name);
    return n;
}

NodePtr Main::requiredRoot(const char* name) {
    NodePtr n = platform::Scene::current().findRoot(name);
    if (!n) throw std::runtime_error(std::string("scene root node missing: ") + name);
    return n;
}

void Main::start() {
    // The start-up has no way round a missing part: whatever stops it stops the
    // game, with the reason, before anything is written to the save.
    try {
        startUp();
        ready_ = true;
    } catch (const std::exception& e) {
        startError_ = e.what();
        platform::Log::error("启动失败：" + startError_ + "\n");
        platform::Application::quit();
    }
}

void Main::startUp() {
    if (!shell.makeToast || !shell.startSdk || !shell.buildScreens || !shell.afterLoading || !shell.prepareExit ||
        !shell.gamePageClock)
        throw std::runtime_error("the game's shell is not set");
    // 1. The root behaviour and the UI container.
    Const::main = this;
    container = required(node()->ptr(), "container");
    // 2. Sixty frames per second.
    platform::Application::setTargetFrameRate(60);
    // 3. The debug overlay: hidden, but its text is still rebuilt every frame.
    NodePtr debugNode = required(container, "debugInfo");
    debugInfo = debugNode->getComponent<Txt>();
    debugNode->setActive(false);
    debugMsg = "";
    // 4. The global scheduler, callback list and tween engine, in this order.
    delays_ = std::make_unique<Delays>();
    Const::delays = delays_.get();
    enterFrames_ = std::make_unique<EnterFrames>();
    Const::enterFrames = enterFrames_.get();
    tweens_ = std::make_unique<Tweens>();
    Const::tweens = tweens_.get();
    // 5. The toast.
    toast_ = shell.makeToast(required(container, "toast"));
    Const::toast = toast_.get();
    // 6. The data tables.
    DatasManager::Init();
    // 7. The formula engine.
    gongshis_ = std::make_unique<Gongshis>(DatasManager::GongshiDatas);
    Const::gongshis = gongshis_.get();
    // 8. The player's save record: loaded, repaired, the login day registered.
    userStorage_ = std::make_unique<UserStorage>();
    Const::userStorage = userStorage_.get();
    userStorage_->init(Const::storageKey());
    userStorage_->update(kStartUpdate);
    // Whether that save can be kept is the player's to know from the first frame.
    if (NodePtr notice = container->find("saveNotice")) {
        saveNotice_ = std::make_unique<SaveNotice>(notice);
        saveNotice_->check();
    }
    // 9. Templates, sounds, sprite groups and materials by name.
    if (loadResources) loadResources();
    else loadRegistries();
    // Texts on every screen need their fonts.
    if (const std::string font = font_check::brokenFont(); !font.empty()) throw std::runtime_error(font);
    // 10. The scene's root nodes are found by name (the later of equal names wins).
    // 11. The host SDK bridge on the root node "Sdk", handed the advert units.
    shell.startSdk(*this);
    // 12. The camera.
    mainCamera = requiredRoot("Main Camera")->getComponent<platform::Camera>();
    // 13. Screen adaptation, and the camera follows the layout size.
    ScreenSize::start(node()->ptr(), container);
    resize();
    ScreenSize::on(platform::Action::bind(this, &Main::resize));
    // 14 to 18. The page navigator, the popup stack, the currency bar, the 3D
    // board and the loading page.
    shell.buildScreens(*this);
}

void Main::prepareExit() {
    if (!ready_) return;
    // A running game is paused, which saves the board's layout; rewards still
    // on their way are the player's.
    shell.prepareExit(*this);
    userStorage_->flush();
}

void Main::afterLoading() {
    shell.afterLoading(*this);
}

void Main::update() {
    // A start-up that failed runs no clock: nothing it began (a save write
    // among them) carries on while the program ends.
    if (!ready_) return;
    Const::delays->step(kStep);
    Const::enterFrames->step();
    Const::tweens->step(kStep);
    if (saveNotice_) saveNotice_->check();
    if (debugInfo) debugInfo->text(debugText());
}

float Main::fieldOfView(int wid, int hei) {
    if (wid <= 0) return 60.f;
    const float t = ((k * static_cast<float>(Const::wid0)) * static_cast<float>(hei)) / static_cast<float>(wid);
    return std::atan(t) * 114.59156f;
}

void Main::resize() {
    if (mainCamera) mainCamera->fieldOfView = fieldOfView(Const::wid, Const::hei);
}

std::string Main::debugText() const {
    auto n = [](size_t v) { return std::to_string(v); };
    // The game page's own clock; the page exists from start-up on.
    const auto [gameDelays, gameFrames, gameTweens] = shell.gamePageClock();
    return "delays: " + n(Const::delays ? Const::delays->count() : 0) + " " + n(gameDelays) +
           "\nenterFrames: " + n(Const::enterFrames ? Const::enterFrames->count() : 0) + " " + n(gameFrames) +
           "\ntweens: " + n(Const::tweens ? Const::tweens->count() : 0) + " " + n(gameTweens) +
           "\nScreenSize check: " + n(ScreenSize::checks.size()) + "\nwid: " + std::to_string(Const::wid) +
           " hei: " + std::to_string(Const::hei) + "swid: " + std::to_string(Const::swid) +
           " shei: " + std::to_string(Const::shei) + "\n" + debugMsg + ScreenSize::debugMsg;
}
