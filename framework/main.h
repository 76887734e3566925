#pragma once
// Main: the root behaviour on the root canvas node. Its start builds the game's
// services in a fixed order and ends on the loading page; its update is the
// game's only clock, stepping the global scheduler, callback list and tween
// engine by a fixed 1/60 s per frame.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/scene/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"

class Delays;
class EnterFrames;
class Tweens;
class Pages;
class Popups;
class Moneys;
class SaveNotice;
class Toast;
class Gongshis;
class UserStorage;
class Txt;
class D3;

class Main : public platform::Behaviour {
public:
    static constexpr float kStep = 1.f / 60.f;  // 0.016666668
    static constexpr float k = 0.00040601284f;  // camera field-of-view factor
    // The save record's start-up update: a write counter of 0 never overwrites a
    // stored record, it only repairs it and registers the login day.
    static constexpr const char* kStartUpdate = "{\"times\":0}";

    // Fills the registries of templates, sounds, sprites and materials from the
    // resource folders (start-up step 9). Tests that start the game many times
    // may hand it resources read once.
    static inline std::function<void()> loadResources;

    // The steps that build or reach the game above the shared context (the
    // toast, the SDK bridge, the pages, the popups, the currency bar, the
    // board). The shell sets them before the game starts.
    struct Shell {
        // Start-up step 5: the toast on the node "toast".
        std::function<std::shared_ptr<Toast>(const platform::NodePtr& node)> makeToast;
        // Step 11: the host SDK bridge.
        std::function<void(Main&)> startSdk;
        // Steps 14 to 18: the pages, the popups, the currency bar, the board and
        // the loading page.
        std::function<void(Main&)> buildScreens;
        // The launch handler (afterLoading).
        std::function<void(Main&)> afterLoading;
        // The exit, before the save record is written (prepareExit).
        std::function<void(Main&)> prepareExit;
        // The game page's own clock, for the debug overlay: its delays,
        // per-frame callbacks and tweens.
        std::function<std::array<size_t, 3>()> gamePageClock;
    };
    static inline Shell shell;

    Main();
    ~Main() override;

    platform::NodePtr container;
    Txt* debugInfo = nullptr;
    // Free text at the end of the debug overlay, followed there by the screen
    // adaptation's size reports (ScreenSize::debugMsg).
    std::string debugMsg;
    platform::Camera* mainCamera = nullptr;
    // Built by the shell, owned here (shared pointers, so that their types may
    // stay incomplete in this folder).
    std::shared_ptr<Pages> pages;
    std::shared_ptr<Popups> popups;
    std::shared_ptr<Moneys> moneys;
    std::shared_ptr<D3> d3;
    // The line that tells the player their progress is not being saved (none
    // when the scene has no "saveNotice").
    SaveNotice* saveNotice() const { return saveNotice_.get(); }
    // Why the start-up stopped (a scene node, a page, a table or a template the
    // game cannot run without); empty while it has not failed. A failed start
    // asks the application to quit.
    const std::string& startError() const { return startError_; }

    void start() override;
    void update() override;

    // Whether the start-up has run to its end.
    bool ready() const { return ready_; }
    // Before the program exits (a quit request or the frame limit): a running
    // game is paused, which saves the board; rewards still on their way are
    // credited; then the save record is written at once.
    void prepareExit();

    // The launch handler, run when loading has finished (and by the start page's
    // button): the player's power, then the menu sliding in from the right, and
    // the currency bar once it has arrived.
    void afterLoading();
    // Sets the camera's vertical field of view from the current layout size.
    void resize();
    // The vertical field of view, in degrees, for a layout size.
    static float fieldOfView(int wid, int hei);
    // The debug overlay text as of now.
    std::string debugText() const;
    // A node the scene must have, under `parent` or at its root: start-up has
    // no way on without it.
    static platform::NodePtr required(const platform::NodePtr& parent, const char* name);
    static platform::NodePtr requiredRoot(const char* name);

private:
    std::unique_ptr<Delays> delays_;
    std::unique_ptr<EnterFrames> enterFrames_;
    std::unique_ptr<Tweens> tweens_;
    void startUp();

    std::shared_ptr<Toast> toast_;
    std::unique_ptr<SaveNotice> saveNotice_;
    std::unique_ptr<Gongshis> gongshis_;
    std::unique_ptr<UserStorage> userStorage_;
    bool ready_ = false;
    std::string startError_;
};
