/*
 * Ties two switches to the player's settings in both directions: a flip stores the state that
 * toggle() returns, and refresh pushes the stored settings back into the switches.
 */
#include "screens/sound_switches.h"

#include "context/const.h"
#include "data/user_storage.h"
#include "runtime/sounds.h"
#include "ui/toggle2.h"
#include "ui/ui_nodes.h"

SoundSwitches::SoundSwitches(const platform::NodePtr& container, const char* musicPath, const char* soundPath) {
    music = std::make_unique<Toggle2>(ui_nodes::required(container, musicPath), [this] {
        Const::userStorage->musicOn = music->toggle();
        Sounds::updateMusic();
    });
    sound = std::make_unique<Toggle2>(ui_nodes::required(container, soundPath),
                                      [this] { Const::userStorage->soundOn = sound->toggle(); });
}

// Defined here because the header only declares Toggle2, and unique_ptr needs the full type to
// delete it.
SoundSwitches::~SoundSwitches() = default;

void SoundSwitches::refresh() {
    music->toggle(Const::userStorage->musicOn);
    sound->toggle(Const::userStorage->soundOn);
}
