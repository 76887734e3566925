/*
 * Hosts the sound switches and leads to the full reset: restart closes this popup, askReset asks
 * for confirmation, and resetGame does the work without needing a Settings object.
 */
#include "screens/settings.h"

#include "board/d3.h"
#include "board/moneys.h"
#include "context/const.h"
#include "data/user_storage.h"
#include "framework/main.h"
#include "runtime/sounds.h"
#include "screens/sound_switches.h"
#include "screens/start_.h"
#include "ui/btn.h"
#include "ui/pages.h"
#include "ui/popups.h"
#include "ui/ui_nodes.h"

Settings::Settings() = default;
Settings::~Settings() = default;

void Settings::_init() {
    Popup::_init();
    moneysUp = false;
    switches = std::make_unique<SoundSwitches>(container, "musicRow/music", "soundRow/sound");
    auto button = [this](const char* path, std::function<void()> onClick) {
        buttons_.push_back(std::make_unique<Btn>(ui_nodes::required(container, path), std::move(onClick)));
    };
    button("contact", [] {});
    button("share", [] {});
    button("close", [this] { close(); });
    // Takes the last button added, so it has to stay between "close" and "restart".
    closeButton = buttons_.back().get();
    button("restart", [this] {
        close();
        askReset();
    });
}

void Settings::_show() {
    Popup::_show();
    switches->refresh();
}

void Settings::close() {
    hide();
    // Called at every close, whether or not a switch was touched.
    Const::userStorage->setDirty();
}

void Settings::askReset() {
    // Settings is already hidden by now, so a refusal changes nothing and does not bring it back.
    Const::main->popups->confirm("数据将会重置", [](bool ok) {
        if (ok) resetGame();
    }, "确定", "取消");
}

void Settings::resetGame() {
    Main& main = *Const::main;
    // Coins still flying to the bar belong to the old game: land them there
    // first, so that none of them reaches the fresh save.
    main.moneys->landAll();
    Const::userStorage->reset();
    Const::d3->clearItems();
    Const::d3->clearRoles();
    Sounds::stopMusic();
    // Runs after the reset, so that whatever it takes from the save is the new player's.
    main.moneys->set();
    main.moneys->hide();
    main.pages->show<Start_>(Dir::Left);
}
