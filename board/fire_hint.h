#pragma once
// FireHint: what a player who has not fired yet is shown on the game page.
// After a few seconds of play without a finger on the board, a hand taps the
// play area over "按住发射金币"; the first press sends it away, and it stays
// away until the page is shown again. Steps on the game's own clock, so a
// paused game holds it.
#include "platform/scene/canvas.h"
#include "platform/scene/node.h"

class Tweens;

class FireHint {
public:
    static constexpr int kIdleFrames = 180;  // 3 s of play
    static constexpr float kFade = 0.3f;

    // `node` is the hint ("hint" with "ring", "hand" and "label"), `tweens` the
    // clock it animates on.
    FireHint(platform::NodePtr node, Tweens* tweens);

    // From the page's show: hidden, waiting for a press or for the idle time.
    void arm();
    // Once per frame of play; `pressed` while a finger is on the play area.
    void step(bool pressed);
    // Gone at once (the page is left).
    void hide();
    bool shown() const { return shown_; }

    platform::NodePtr node;

private:
    void show();
    void fadeOut();

    Tweens* tweens_;
    platform::CanvasGroup* group_ = nullptr;
    platform::NodePtr ring_, hand_;
    float handY_ = 0;
    int idle_ = 0;
    bool armed_ = false, shown_ = false;
};
