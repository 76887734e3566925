#pragma once
// The music and sound-effect switches that the settings and the pause popups
// share: each flip changes the player's setting at once (the music stops or
// comes back); the popup's closing buttons mark the save record for writing.
#include <memory>

#include "platform/scene/node.h"

class Toggle2;

class SoundSwitches {
public:
    // `container` holds the switch nodes "music" and "sound" at the given paths.
    SoundSwitches(const platform::NodePtr& container, const char* musicPath, const char* soundPath);
    ~SoundSwitches();

    std::unique_ptr<Toggle2> music, sound;

    // Both switches from the player's settings (each time the popup is shown).
    void refresh();
};
