#include "framework/main.h"

#include <cmath>
#include <stdexcept>

#include "board/d3.h"
#include "board/game.h"
#include "board/moneys.h"
#include "data/datas_manager.h"
#include "data/user_storage.h"
#include "formula/gongshis.h"
#include "framework/const.h"
#include "framework/screen_classes.h"
#include "platform/core/action.h"
#include "platform/core/application.h"
#include "platform/scene/scene.h"
#include "runtime/delays.h"
#include "runtime/enter_frames.h"
#include "runtime/registries.h"
#include "runtime/screen_size.h"
#include "runtime/tweens.h"
#include "screens/choujiang.h"
#include "screens/loading.h"
#include "screens/menu.h"
#include "sdk/nubo_mirra_sdk_behavior.h"
#include "sdk/nubo_sdk_callback.h"
#include "text/txt.h"
#include "ui/pages.h"
#include "ui/popups.h"
#include "ui/toast.h"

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

namespace {

// A node the scene must have: start-up has no way on without it.
NodePtr required(const NodePtr& parent, const char* name) {
    NodePtr n = parent ? parent->find(name) : nullptr;
    if (!n) throw std::runtime_error(std::string("scene node missing: ") + name);
    return n;
}

NodePtr requiredRoot(const char* name) {
    NodePtr n = platform::Scene::current().findRoot(name);
    if (!n) throw std::runtime_error(std::string("scene root node missing: ") + name);
    return n;
}

}  // namespace

void Main::start() {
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
    toast_ = std::make_unique<Toast>(required(container, "toast"));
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
    // 9. Templates, sounds, sprite groups and materials by name.
    if (loadResources) loadResources();
    else loadRegistries();
    // 10. The scene's root nodes are found by name (the later of equal names wins).
    // 11. The host SDK bridge on the root node "Sdk", handed the advert units.
    Const::sdk = requiredRoot("Sdk")->addComponent<NuboMirraSdkBehavior>();
    Const::sdk->setName("Sdk");
    Const::sdk->callback = std::make_unique<NuboSdkCallback>();
    Const::sdk->mirrasdk->initAd(DatasManager::穿山甲Banner广告ID安卓, DatasManager::穿山甲插屏广告ID安卓,
                                 DatasManager::穿山甲视频广告ID安卓);
    // 12. The camera.
    mainCamera = requiredRoot("Main Camera")->getComponent<platform::Camera>();
    // 13. Screen adaptation, and the camera follows the layout size.
    ScreenSize::start(node()->ptr(), container);
    resize();
    ScreenSize::on(platform::Action::bind(this, &Main::resize));
    // 14. The page navigator, which builds every page (the game page sets Const::game).
    registerScreenClasses();
    pages = std::make_unique<Pages>(required(container, "pages"));
    // 15. The popup stack.
    popups = std::make_unique<Popups>(required(container, "popups"));
    // 16. The currency bar, which the popups raise above themselves when they ask for it.
    moneys = std::make_unique<Moneys>(required(container, "moneysContainer1"), required(container, "moneysContainer2"));
    popups->moneys = moneys.get();
    moneys->set();
    // 17. The 3D board on the scene root "d3" (it needs the game page).
    d3 = std::make_unique<D3>(requiredRoot("d3"));
    Const::d3 = d3.get();
    // 18. The loading page, at once; the menu follows when loading has finished.
    pages->show<Loading>(Dir::None, 0.f)->onComplete = [this] { afterLoading(); };
    ready_ = true;
}

void Main::prepareExit() {
    if (!ready_) return;
    // A running game is paused, which saves the board's layout.
    if (Const::game && Const::game->running()) Const::game->pause();
    // A lottery not yet collected, and coins and points still flying to the bar,
    // are the player's.
    Choujiang::payUnfinished();
    moneys->landAll();
    userStorage_->flush();
}

void Main::afterLoading() {
    Const::updatePower();
    pages->show<Menu>(Dir::Right, [this] { moneys->show(); });
}

void Main::update() {
    Const::delays->step(kStep);
    Const::enterFrames->step();
    Const::tweens->step(kStep);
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
    const size_t gameDelays = 0, gameFrames = 0, gameTweens = 0;
    return "delays: " + n(Const::delays ? Const::delays->count() : 0) + " " + n(gameDelays) +
           "\nenterFrames: " + n(Const::enterFrames ? Const::enterFrames->count() : 0) + " " + n(gameFrames) +
           "\ntweens: " + n(Const::tweens ? Const::tweens->count() : 0) + " " + n(gameTweens) +
           "\nScreenSize check: " + n(ScreenSize::checks.size()) + "\nwid: " + std::to_string(Const::wid) +
           " hei: " + std::to_string(Const::hei) + "swid: " + std::to_string(Const::swid) +
           " shei: " + std::to_string(Const::shei) + "\n" + debugMsg;
}
