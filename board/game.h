#pragma once
// Game: the in-game page. It owns the game's private clock (a scheduler, a
// per-frame callback list and a tween engine of its own, stepped only while the
// game runs), shows and hides the 3D board, fills the board from the save record
// the first time it is shown, computes the damage a touch does to a role, and
// pauses and resumes the game. Its top bar carries the pause button, the gem
// bar, the drum bar and the item-rules button.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/action.h"
#include "platform/scene/node.h"
#include "ui/page.h"

class Btn;
class Delays;
class DrumBar;
class EnterFrames;
class FireHint;
class GemBar;
class Popup;
class Tweens;

class Game : public Page {
    SG_REFLECT(Game, Page)

public:
    Game();
    ~Game() override;

    // The game's own clock: everything of the board is scheduled on these.
    std::unique_ptr<Delays> delays;
    std::unique_ptr<EnterFrames> enterFrames;
    std::unique_ptr<Tweens> tweens;
    // The top bar, placed at the top of the safe area.
    platform::NodePtr top;
    std::unique_ptr<GemBar> gemBar;
    std::unique_ptr<DrumBar> drumBar;
    // Where flying icons start: a collected coin (lower), a reward (middle).
    platform::NodePtr 加钱点下;
    platform::NodePtr 加钱点中;
    // The play area: a press on it fires. It spans the canvas below the top
    // bar, also its margins beside and below the layout.
    platform::NodePtr area;
    // The hint for a player who has not fired yet.
    std::unique_ptr<FireHint> hint;
    // Blood taken from a role per touch; recomputed each time the page is shown.
    int32_t 伤害 = 0;

    void _init() override;
    void _show() override;
    void _hideComplete() override;
    // The page's size, the top bar at the top of the safe area, the play area
    // over the whole canvas, and the launcher's depth, which brings it forward
    // on taller screens.
    void resize() override;

    // Stops the board, its timers and tweens and the physics, and saves the board.
    void pause();
    // Sets the game going again, unless a popup it was paused for is still open
    // (the gift opened over the lottery): the last of them to close resumes it.
    void resume();
    // Pauses the game and opens a popup over it (with the 0.5 s animation). A
    // popup the game does not have is reported and the game goes on running,
    // instead of staying paused with nothing to resume it; the answer is then
    // null.
    Popup* pauseFor(const std::string& popup);
    // The page's per-frame callback on the global list: the private clock.
    void step();
    platform::Action stepAction() { return platform::Action::bind(this, &Game::step); }
    // The game runs: its step is registered on the global list.
    bool running();

    // The damage of a touch for the player's power: the formula "伤害", truncated.
    static int32_t damageFor(int32_t power);
    // The launcher's local z for a layout height: -7.237 up to the design height,
    // -7.636 from the largest height on, on a straight line in between.
    static float launcherDepth(int32_t hei);

private:
    platform::Vec2 areaPosition_, areaSizeDelta_;  // as the template has them
    std::unique_ptr<Btn> pauseButton_, rulesButton_;
    // The popups opened by pauseFor; those still open hold the game paused.
    std::vector<Popup*> pausedFor_;
};
