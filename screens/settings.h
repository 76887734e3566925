#pragma once
// Settings: the music and sound switches, and the full reset of the game
// behind a confirmation. Opened from the menu.
#include <memory>
#include <vector>

#include "ui/popup.h"

class Btn;
class SoundSwitches;

class Settings : public Popup {
    SG_REFLECT(Settings, Popup)

public:
    Settings();
    ~Settings() override;

    std::unique_ptr<SoundSwitches> switches;

    void _init() override;
    void _show() override;

    // Back to a new player's game: a fresh save, an empty board, the start page.
    static void resetGame();

private:
    void close();
    void askReset();

    std::vector<std::unique_ptr<Btn>> buttons_;
};
