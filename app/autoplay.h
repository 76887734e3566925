#pragma once
// Autoplay: the attract-mode player (--autoplay). It plays through the same
// input as a finger: leaves the loading page, enters the game from the menu,
// fires in bursts of a few seconds, strikes the drum when it is full, collects
// lottery prizes, watches the gift's video when the coins run out and closes
// the other dialogs. Its choices come from a generator of its own, seeded with
// the run's seed, so that it never changes the game's own draws.
#include <cstdint>
#include <string>

#include "platform/input/scripted_input.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"

class Autoplay : public platform::Behaviour {
public:
    explicit Autoplay(uint64_t seed = 0);
    ~Autoplay() override;

    void start() override;
    void update() override;

    // What the player did, for tests and the run figures.
    int64_t clicks = 0;
    int64_t bursts = 0;

private:
    // Presses the node at the next frame (down and up: a click).
    void click(const platform::NodePtr& node);
    void press(const platform::NodePtr& node);
    void release();
    bool busy() const;
    void playDialog(const std::string& name, const platform::NodePtr& dialog);
    void playPage(const std::string& name, const platform::NodePtr& page);
    void playGame(const platform::NodePtr& page);
    // A whole number from [lo, hi).
    int draw(int lo, int hi);

    platform::ScriptedInput input_;
    uint64_t state_;
    int wait_ = 0;          // frames before the next choice
    std::string pressed_;   // the node held down, if any
    int holdLeft_ = 0;      // frames left of the current burst
    std::string dialog_;    // the dialog being handled, and for how long
    int dialogFrames_ = 0;
    bool videoWatched_ = false;
};
