#pragma once
// Pause: opened by the game page after it has paused itself. The same music and
// sound switches as the settings; "back" resumes the game, "exit" leaves it for
// the menu.
#include <memory>
#include <vector>

#include "ui/popup.h"

class Btn;
class SoundSwitches;

class Pause : public Popup {
    SG_REFLECT(Pause, Popup)

public:
    Pause();
    ~Pause() override;

    std::unique_ptr<SoundSwitches> switches;

    void _init() override;
    void _show() override;

private:
    std::vector<std::unique_ptr<Btn>> buttons_;
};
