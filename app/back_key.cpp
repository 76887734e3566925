/*
 * Keeps a key listener registered while the component is attached and turns a back key into
 * press() if, at that moment, the SDK object exists and reports itself hostless. press() then
 * settles what happens in a fixed order: a game not ready or a transition, next the top dialog,
 * last the running game.
 */
#include "app/back_key.h"

#include "board/game.h"
#include "context/const.h"
#include "framework/main.h"
#include "platform/input/keys.h"
#include "sdk/nubo_mirra_sdk_behavior.h"
#include "sdk/sdk_variant.h"
#include "ui/btn.h"
#include "ui/pages.h"
#include "ui/popups.h"

void BackKey::onAttach() {
    listener_ = platform::Keys::on([](platform::Key key) {
        if (key != platform::Key::Back) return;
        if (Const::sdk && Const::sdk->mirrasdk && SdkVariant::hostless(*Const::sdk->mirrasdk)) press();
    });
}

void BackKey::onDestroy() {
    platform::Keys::off(listener_);
    listener_ = 0;
}

BackKey::~BackKey() { platform::Keys::off(listener_); }

bool BackKey::press() {
    Main* main = Const::main;
    if (!main || !main->ready() || !main->pages || !main->popups) return false;
    Popups& popups = *main->popups;
    // While a page slides or a dialog rises or sinks, a tap would be blocked too.
    if (main->pages->disable->activeSelf() || popups.disable->activeSelf()) return false;
    if (!popups.stack.empty()) {
        Btn* close = popups.stack.back()->closeButton;
        // An open dialog settles the matter: without an enabled close button press() returns
        // false, and the game beneath is not paused.
        if (!close || !close->enabled) return false;
        close->tap();
        return true;
    }
    Game* game = Const::game;
    if (game && main->pages->currPage == game && game->running()) return game->pauseFor("Pause") != nullptr;
    return false;
}
