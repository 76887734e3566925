#pragma once
// Main: the root behaviour on the root canvas node. Its start builds the game's
// services in a fixed order; its update is the game's only clock, stepping the
// global scheduler, callback list and tween engine by a fixed 1/60 s per frame.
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

class Main : public platform::Behaviour {
public:
    static constexpr float kStep = 1.f / 60.f;  // 0.016666668
    static constexpr float k = 0.00040601284f;  // camera field-of-view factor

    Main();
    ~Main() override;

    platform::NodePtr container;
    platform::NodePtr debugInfoNode;
    std::string debugMsg;
    platform::Camera* mainCamera = nullptr;
    std::unique_ptr<Pages> pages;
    std::unique_ptr<Popups> popups;
    std::unique_ptr<Moneys> moneys;

    void start() override;
    void update() override;

    // The launch handler, run when loading has finished (and by the start page's
    // button): the player's power, then the menu sliding in from the right, and
    // the currency bar once it has arrived.
    void afterLoading();
    // Sets the camera's vertical field of view from the current layout size.
    void resize();
    // The vertical field of view, in degrees, for a layout size.
    static float fieldOfView(int wid, int hei);
    // The debug overlay text as of now (rebuilt every frame).
    std::string debugText() const;
    const std::string& lastDebugText() const { return debugText_; }

private:
    std::unique_ptr<Delays> delays_;
    std::unique_ptr<EnterFrames> enterFrames_;
    std::unique_ptr<Tweens> tweens_;
    std::string debugText_;
};
