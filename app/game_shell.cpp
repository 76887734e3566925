#include "app/game_shell.h"

#include <array>
#include <stdexcept>

#include "board/d3.h"
#include "board/game.h"
#include "board/moneys.h"
#include "context/const.h"
#include "data/datas_manager.h"
#include "framework/main.h"
#include "framework/update_power.h"
#include "app/screen_classes.h"
#include "runtime/delays.h"
#include "runtime/enter_frames.h"
#include "runtime/tweens.h"
#include "screens/choujiang.h"
#include "screens/loading.h"
#include "screens/menu.h"
#include "sdk/nubo_mirra_sdk_behavior.h"
#include "sdk/nubo_sdk_callback.h"
#include "ui/pages.h"
#include "ui/popups.h"
#include "ui/toast.h"

namespace {

// The host SDK bridge on the root node "Sdk", handed the advert units.
void startSdk(Main&) {
    Const::sdk = Main::requiredRoot("Sdk")->addComponent<NuboMirraSdkBehavior>();
    Const::sdk->setName("Sdk");
    Const::sdk->callback = std::make_unique<NuboSdkCallback>();
    Const::sdk->mirrasdk->initAd(DatasManager::穿山甲Banner广告ID安卓, DatasManager::穿山甲插屏广告ID安卓,
                                 DatasManager::穿山甲视频广告ID安卓);
}

void buildScreens(Main& main) {
    // The page navigator, which builds every page (the game page sets Const::game).
    registerScreenClasses();
    main.pages = std::make_shared<Pages>(Main::required(main.container, "pages"));
    // Each page is a screen of the game's flow; the game cannot do without one.
    for (const auto& [name, reason] : main.pages->failures)
        throw std::runtime_error("the page " + name + " cannot be built: " + reason);
    // The popup stack.
    main.popups = std::make_shared<Popups>(Main::required(main.container, "popups"));
    // The currency bar, which the popups raise above themselves when they ask for it.
    main.moneys = std::make_shared<Moneys>(Main::required(main.container, "moneysContainer1"),
                                           Main::required(main.container, "moneysContainer2"));
    main.popups->moneys = main.moneys.get();
    main.moneys->set();
    // The 3D board on the scene root "d3" (it needs the game page).
    main.d3 = std::make_shared<D3>(Main::requiredRoot("d3"));
    Const::d3 = main.d3.get();
    // The loading page, at once; the menu follows when loading has finished.
    main.pages->show<Loading>(Dir::None, 0.f)->onComplete = [&main] { main.afterLoading(); };
}

// The launch: the player's power, then the menu sliding in from the right, and
// the currency bar once it has arrived.
void afterLoading(Main& main) {
    updatePower();
    main.pages->show<Menu>(Dir::Right, [&main] { main.moneys->show(); });
}

void prepareExit(Main& main) {
    // A running game is paused, which saves the board's layout.
    if (Const::game && Const::game->running()) Const::game->pause();
    // A lottery not yet collected, and coins and points still flying to the bar,
    // are the player's.
    Choujiang::payUnfinished();
    main.moneys->landAll();
}

std::array<size_t, 3> gamePageClock() {
    const Game* game = Const::game;
    if (!game) return {0, 0, 0};
    return {game->delays ? game->delays->count() : 0, game->enterFrames ? game->enterFrames->count() : 0,
            game->tweens ? game->tweens->count() : 0};
}

}  // namespace

void setGameShell() {
    Main::shell = {
        .makeToast = [](const platform::NodePtr& node) { return std::make_shared<Toast>(node); },
        .startSdk = startSdk,
        .buildScreens = buildScreens,
        .afterLoading = afterLoading,
        .prepareExit = prepareExit,
        .gamePageClock = gamePageClock,
    };
}
