#pragma once
// MoneyFlight: one currency icon flying from where a reward was won to its
// counter. It bursts away from the target, is pulled towards it by 5 units a
// frame with 10 % damping, and lands when it reaches the target's height (or
// after 120 frames at the latest); on landing it flashes the lit icon and
// hands its share to onEffectEnd. Flights run on the global clock, so they go
// on while the game is paused.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/action.h"
#include "platform/scene/node.h"

class MoneyFlight : public std::enable_shared_from_this<MoneyFlight> {
public:
    using ShareCallback = std::function<void(int32_t)>;
    static constexpr int kFrames = 120;

    int32_t dd = 0;
    std::string name;
    float fromX = 0, fromY = 0, toX = 0, toY = 0;
    platform::NodePtr icon;
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0;
    int count = kFrames;
    ShareCallback onEffectStart, onEffectEnd;
    std::function<void()> onComplete;
    // False for a flight that rides unseen on the icons already in the air: it
    // flies and lands the same, with neither icon nor flash.
    bool shown = true;

    bool started() const { return started_; }
    bool landed() const { return landed_; }

    // Creates the icon under `layer` (the main UI container) and registers the
    // per-frame step on the global callback list.
    void start(const platform::NodePtr& layer);
    // One frame of flight.
    void step();
    // Ends the flight now: the icon goes, the lit flash shows at the target
    // (unless `quietly`), the share is handed over, and onComplete is scheduled
    // 0.5 s later (unless `quietly`). A flight lands once.
    void land(bool quietly = false);

private:
    void flash();

    platform::NodePtr layer_;
    platform::Action action_;
    bool started_ = false;
    bool landed_ = false;
};
