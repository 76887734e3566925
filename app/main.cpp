#include "app/main.h"

#include <cmath>
#include <stdexcept>

#include "app/const.h"
#include "app/screen_classes.h"
#include "board/moneys.h"
#include "platform/scene/scene.h"
#include "runtime/delays.h"
#include "sdk/nubo_mirra_sdk_behavior.h"
#include "sdk/nubo_sdk_callback.h"
#include "runtime/enter_frames.h"
#include "runtime/screen_size.h"
#include "runtime/tweens.h"
#include "ui/pages.h"
#include "ui/popups.h"

using platform::NodePtr;

Main::Main() = default;

Main::~Main() {
    if (Const::main == this) Const::main = nullptr;
    if (Const::delays == delays_.get()) Const::delays = nullptr;
    if (Const::enterFrames == enterFrames_.get()) Const::enterFrames = nullptr;
    if (Const::tweens == tweens_.get()) Const::tweens = nullptr;
}

// The Android advert units handed to the host at start-up (banner, interstitial,
// rewarded video): deployment settings of the system configuration, which this
// build does not have yet.
static const std::string kBannerAdUnit, kInsertAdUnit, kRewardAdUnit;

static NodePtr required(const NodePtr& parent, const char* name) {
    NodePtr n = parent ? parent->find(name) : nullptr;
    if (!n) throw std::runtime_error(std::string("scene node missing: ") + name);
    return n;
}

void Main::start() {
    // 1. The root behaviour and the UI container.
    Const::main = this;
    container = required(node()->ptr(), "container");
    // 2. The engine runs at 60 frames per second (the engine's frame pacing).
    // 3. The debug overlay: hidden, but still updated every frame.
    debugInfoNode = required(container, "debugInfo");
    debugInfoNode->setActive(false);
    debugMsg = "";
    // 4. The global scheduler, callback list and tween engine, in this order.
    delays_ = std::make_unique<Delays>();
    Const::delays = delays_.get();
    enterFrames_ = std::make_unique<EnterFrames>();
    Const::enterFrames = enterFrames_.get();
    tweens_ = std::make_unique<Tweens>();
    Const::tweens = tweens_.get();
    // 11. The host SDK bridge on the root node "Sdk", handed the advert units.
    NodePtr sdkNode = platform::Scene::current().findRoot("Sdk");
    if (!sdkNode) throw std::runtime_error("scene node missing: Sdk");
    Const::sdk = sdkNode->addComponent<NuboMirraSdkBehavior>();
    Const::sdk->setName("Sdk");
    Const::sdk->callback = std::make_unique<NuboSdkCallback>();
    Const::sdk->mirrasdk->initAd(kBannerAdUnit, kInsertAdUnit, kRewardAdUnit);
    // 12. The camera of the scene's root node "Main Camera".
    if (NodePtr cam = platform::Scene::current().findRoot("Main Camera"))
        mainCamera = cam->getComponent<platform::Camera>();
    // 14. The page navigator, which builds every page (the game page sets Const::game).
    registerScreenClasses();
    pages = std::make_unique<Pages>(required(container, "pages"));
    // 15. The popup stack.
    popups = std::make_unique<Popups>(required(container, "popups"));
    // 16. The currency bar, which the popups raise above themselves when they ask for it.
    moneys = std::make_unique<Moneys>(required(container, "moneysContainer1"), required(container, "moneysContainer2"));
    popups->moneys = moneys.get();
    moneys->set();
}

void Main::afterLoading() {
    pages->show("Menu", Dir::Right, Pages::kDuration, [this] { moneys->show(); });
}

void Main::update() {
    Const::delays->step(kStep);
    Const::enterFrames->step();
    Const::tweens->step(kStep);
    if (debugInfoNode) debugText_ = debugText();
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
    const size_t screenChecks = ScreenSize::checks.size();
    return "delays: " + n(Const::delays ? Const::delays->count() : 0) + " " + n(gameDelays) +
           "\nenterFrames: " + n(Const::enterFrames ? Const::enterFrames->count() : 0) + " " + n(gameFrames) +
           "\ntweens: " + n(Const::tweens ? Const::tweens->count() : 0) + " " + n(gameTweens) +
           "\nScreenSize check: " + n(screenChecks) + "\nwid: " + std::to_string(Const::wid) +
           " hei: " + std::to_string(Const::hei) + "swid: " + std::to_string(Const::swid) +
           " shei: " + std::to_string(Const::shei) + "\n" + debugMsg;
}
