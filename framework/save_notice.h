#pragma once
// SaveNotice: the line at the foot of the screen that tells the player, while
// it is so, that their progress is not being saved and why: a save that can be
// read but not written (a read-only file, a full disk, another program holding
// it), or one that cannot be read at all. Hidden while saving works; checked
// every frame, so it comes and goes with the trouble. A damaged save that was
// set aside for a new one is told for a while at start. Each change is logged.
#include <string>

#include "platform/scene/node.h"
#include "platform/store/prefs.h"

class Txt;

class SaveNotice {
public:
    explicit SaveNotice(platform::NodePtr _container);

    platform::NodePtr container;
    Txt* txt = nullptr;

    // Follows the store's health (each frame).
    void check();
    // What the player is told for a state of the store; empty while it saves.
    static std::string message(const platform::PrefsHealth& health);

    // How long the word about a save set aside stays, in frames.
    static constexpr int kSetAsideFrames = 900;

private:
    std::string shown_;
    int setAsideFramesLeft_ = kSetAsideFrames;
};
