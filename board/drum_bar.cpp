/*
 * Keeps the drum's charge in the save record and shows it on the bar. add() raises the charge and
 * refresh() turns it into fill, button state and pulse, while a strike empties it and starts the
 * tilt. Both methods return early during the tilt.
 */
#include "board/drum_bar.h"

#include "board/d3.h"
#include "board/game.h"
#include "context/const.h"
#include "data/user_storage.h"
#include "runtime/eases.h"
#include "runtime/tweens.h"
#include "ui/btn.h"
#include "ui/ui_nodes.h"

DrumBar::DrumBar(const platform::NodePtr& container) {
    bar = ui_nodes::component<platform::Image>(container, "bar");
    drum = std::make_unique<Btn>(ui_nodes::required(container, "drum"), [this] {
        drum->enabled = false;
        Const::userStorage->drum = 0;
        Const::userStorage->setDirty();
        Const::d3->掀底板();
    });
    drum->enabled = false;  // a new drum is empty
    鼓 = ui_nodes::required(drum->container, "鼓");
}

// Defined here because unique_ptr needs the complete Btn, which the header only declares.
DrumBar::~DrumBar() = default;

void DrumBar::add() {
    if (Const::d3 && Const::d3->正在掀底板) return;
    // A full drum stays full: the coins after the twentieth are not stored up.
    float& value = Const::userStorage->drum;
    // A value of 0.97 becomes 1.02 here; refresh() then cuts it to 1.
    value = value >= 1 ? 1.f : value + kPerCoin;
    Const::userStorage->setDirty();
    refresh();
}

void DrumBar::refresh() {
    if (Const::d3 && Const::d3->正在掀底板) return;
    float& value = Const::userStorage->drum;
    Tweens& tweens = *Const::game->tweens;
    if (drum->enabled && value < 1) {
        drum->enabled = false;
        tweens.clear(鼓);
        鼓->setLocalScale({1, 1, 1});
    }
    // The button's old state tells whether the drum has just become full, so the pulse starts
    // once.
    if (!drum->enabled && value >= 1) {
        value = 1;
        drum->enabled = true;
        tweens.pingpong(鼓, 0.5f, "scaleX", 1.2f, 1.f, "scaleY", 1.2f, 1.f, Eases::SineInOut);
    }
    bar->fillAmount = value;
}
