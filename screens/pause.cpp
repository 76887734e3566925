/*
 * Shows the sound switches over a paused game and offers two ways out, both of which hide the
 * popup and call setDirty on the save.
 */
#include "screens/pause.h"

#include "board/game.h"
#include "context/const.h"
#include "data/user_storage.h"
#include "framework/main.h"
#include "screens/menu.h"
#include "screens/sound_switches.h"
#include "ui/btn.h"
#include "ui/pages.h"
#include "ui/ui_nodes.h"

Pause::Pause() = default;
Pause::~Pause() = default;

void Pause::_init() {
    Popup::_init();
    moneysUp = false;
    switches = std::make_unique<SoundSwitches>(container, "musicRow/music", "soundRow/sound");
    buttons_.push_back(std::make_unique<Btn>(ui_nodes::required(container, "back"), [this] {
        hide();
        Const::userStorage->setDirty();
        Const::game->resume();
    }));
    // Must stay directly after the "back" button is added, since it takes the last element.
    closeButton = buttons_.back().get();  // back to the game
    buttons_.push_back(std::make_unique<Btn>(ui_nodes::required(container, "exit"), [this] {
        hide();
        Const::userStorage->setDirty();
        // Leaves for the menu without calling resume on the game.
        Const::main->pages->show<Menu>(Dir::Left);
    }));
}

void Pause::_show() {
    Popup::_show();
    // Refreshed at each showing, because the settings popup builds switches on the same paths.
    switches->refresh();
}
