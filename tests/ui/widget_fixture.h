/*
 * Gives widget tests a running engine, audio and clocks, with an empty canvas to build on. SetUp
 * clears the shared state, starts the engine and audio, and links Const and a frame callback to
 * the fixture's clocks; frames() then advances them by 1/60 s each. box() makes the nodes, and the
 * two click helpers look into the shared Sounds sources. TearDown cuts the links again.
 */
#pragma once
// A headless engine with the game's global clock, the click sound and a canvas of
// 640 x 1136 on a screen of the same size, for widget tests.
#include <gtest/gtest.h>

#include <memory>

#include "context/const.h"
#include "platform/audio/audio.h"
#include "platform/core/frame.h"
#include "platform/engine/engine.h"
#include "platform/input/event_system.h"
#include "platform/scene/canvas.h"
#include "platform/scene/image.h"
#include "platform/scene/scene.h"
#include "runtime/delays.h"
#include "runtime/enter_frames.h"
#include "runtime/sounds.h"
#include "runtime/tweens.h"

struct WidgetTest : ::testing::Test {
    // Const points at these three members, so TearDown sets its pointers to null before they are
    // destroyed.
    Delays delays;
    EnterFrames enterFrames;
    Tweens tweens;
    std::unique_ptr<platform::Engine> engine;
    platform::NodePtr canvas;

    void SetUp() override {
        platform::Scene::current().clear();
        platform::Frame::reset();
        platform::EventSystem::current().reset();
        platform::EngineOptions o;
        o.headless = true;
        o.width = 640;
        o.height = 1136;
        engine = std::make_unique<platform::Engine>(o);
        ASSERT_TRUE(engine->start()) << engine->error();
        // The null output lets clips play without a sound device.
        platform::Audio::start(platform::AudioOutput::Null);
        Const::delays = &delays;
        Const::enterFrames = &enterFrames;
        Const::tweens = &tweens;
        // The game's clock, as the root behaviour steps it.
        platform::Frame::add(platform::FramePhase::Behaviours, "game clock", [this] {
            delays.step(1.f / 60.f);
            enterFrames.step();
            tweens.step(1.f / 60.f);
        });
        Sounds::reset();
        auto click = std::make_shared<platform::AudioClip>();
        // The clip's name is the key that clickSounding() and clickVoices() look up, so all three
        // strings must match.
        click->name = "点击";
        click->samples.assign(44100, 0);  // half a second
        Sounds::add({click});
        canvas = platform::Node::createUI("Canvas", nullptr);
        canvas->setLayer(5);
        canvas->addComponent<platform::Canvas>();
        canvas->addComponent<platform::CanvasScaler>();
        platform::Scene::current().addRoot(canvas);
    }
    void TearDown() override {
        // Sounds are dropped while audio and engine are still running.
        Sounds::reset();
        platform::Audio::stop();
        engine.reset();
        platform::Scene::current().clear();
        platform::Frame::reset();
        platform::EventSystem::current().reset();
        Const::delays = nullptr;
        Const::enterFrames = nullptr;
        Const::tweens = nullptr;
    }
    // A UI node with a raycast-target image under `parent`, at a position in it.
    platform::NodePtr box(const std::string& name, const platform::NodePtr& parent, platform::Vec2 size,
                          platform::Vec2 at = {}) {
        auto n = platform::Node::createUI(name, parent);
        n->setSizeDelta(size);
        n->setAnchoredPosition(at);
        n->addComponent<platform::Image>();
        return n;
    }
    void frames(int n) { engine->run(n); }
    bool clickSounding() {
        // find() gives null while there is no source under this name, so that is checked before
        // the source is asked.
        auto* s = Sounds::sources.find("点击");
        return s && (*s)->isPlaying();
    }
    // Tells whether a source exists, playing or not. Sources are kept by name, so the result is 0
    // or 1 however often the sound was played.
    int clickVoices() { return Sounds::sources.containsKey("点击") ? 1 : 0; }
};
