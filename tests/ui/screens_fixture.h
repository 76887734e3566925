/*
 * Prepares the process-wide state that pages and popups run on and lets a test advance it by a
 * counted number of frames. SetUp clears the statics, starts the engine, points Const at the
 * fixture's own clocks and adds one frame callback that steps them; frames() then moves everything
 * on. Hooks travel from logHook through the global hookLog pointer into the running fixture's
 * list, and takeHooks hands them over. TearDown removes these links again, so that nothing static
 * still points into a finished fixture.
 */
#pragma once
// A headless engine with the game's global clock and the scene nodes of the
// page navigator and the popup stack, as the scene file lays them out, for
// tests of pages and popups. Test screens log their hooks into `hooks`.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "context/const.h"
#include "platform/core/frame.h"
#include "platform/engine/engine.h"
#include "platform/input/event_system.h"
#include "platform/input/keys.h"
#include "platform/res/template.h"
#include "platform/scene/canvas.h"
#include "platform/scene/image.h"
#include "platform/scene/scene.h"
#include "runtime/delays.h"
#include "runtime/enter_frames.h"
#include "runtime/prefabs.h"
#include "runtime/screen_size.h"
#include "runtime/tweens.h"
#include "data/refl.h"
#include "ui/page.h"

namespace screens_test {

// Borrowed pointer to the running fixture's list, null between tests. Being inline, it is one
// variable for all sources that include this header.
inline std::vector<std::string>* hookLog = nullptr;

// Adds an entry such as "SettingsPopup._show", and does nothing while no fixture is listening.
inline void logHook(const BasePage& p, const char* hook) {
    if (hookLog) hookLog->push_back(p.className() + "." + hook);
}

// A page that logs every hook.
class LoggingPage : public Page {
    SG_REFLECT_ABSTRACT(LoggingPage, Page)

public:
    void _init() override { logHook(*this, "_init"); }
    void _show() override {
        logHook(*this, "_show");
        Page::_show();
    }
    void _showComplete() override { logHook(*this, "_showComplete"); }
    void _hide() override { logHook(*this, "_hide"); }
    // Logs first and then lets the base class finish, as _show does; the other hooks end with the
    // log entry.
    void _hideComplete() override {
        logHook(*this, "_hideComplete");
        Page::_hideComplete();
    }
};

struct ScreensTest : ::testing::Test {
    // Const and the frame callback refer to these clocks by address, so both links are cut in
    // TearDown before the members are destroyed.
    Delays delays;
    EnterFrames enterFrames;
    Tweens tweens;
    std::unique_ptr<platform::Engine> engine;
    platform::NodePtr canvas, container, pagesRoot, popupsRoot;
    std::vector<std::string> hooks;

    void SetUp() override {
        platform::Scene::current().clear();
        platform::Frame::reset();
        platform::EventSystem::current().reset();
        platform::Keys::reset();
        resetConst();
        ScreenSize::reset();
        Prefabs::s.clear();
        platform::EngineOptions o;
        o.headless = true;
        o.width = 640;
        o.height = 1136;
        engine = std::make_unique<platform::Engine>(o);
        // A failed start leaves SetUp at this point, with the engine's own error as the message.
        ASSERT_TRUE(engine->start()) << engine->error();
        Const::delays = &delays;
        Const::enterFrames = &enterFrames;
        Const::tweens = &tweens;
        Const::wid = Const::swid = 640;
        Const::hei = Const::shei = 1136;
        // Each frame counts as exactly 1/60 s, however long it really takes, so frames(30) is 0.5
        // s of game time. The lambda holds `this` and has to be dropped by Frame::reset() before
        // the fixture dies.
        platform::Frame::add(platform::FramePhase::Behaviours, "game clock", [this] {
            delays.step(1.f / 60.f);
            enterFrames.step();
            tweens.step(1.f / 60.f);
        });
        hookLog = &hooks;

        canvas = ui("Canvas", nullptr, {640, 1136});
        canvas->setLayer(5);
        canvas->addComponent<platform::Canvas>();
        canvas->addComponent<platform::CanvasScaler>();
        platform::Scene::current().addRoot(canvas);
        container = stretch("container", canvas);
        pagesRoot = stretch("pages", container);
        stretch("container", pagesRoot);
        blocker("disable", pagesRoot);
        popupsRoot = stretch("popups", container);
        // The order of these siblings is the drawing order: covered dialogs, the backdrop above
        // them, the top dialog, and the input blocker over them all.
        stretch("container1", popupsRoot);
        // Replaces the transparent colour from blocker(); 0.4 is the opacity of the fully dimmed
        // backdrop.
        blocker("black", popupsRoot)->getComponent<platform::Image>()->color = {0, 0, 0, 0.4f};
        stretch("container2", popupsRoot)->addComponent<platform::CanvasGroup>();
        blocker("disable", popupsRoot);
    }
    void TearDown() override {
        // Cleared first, so hooks that fire during the rest of the teardown are not recorded.
        hookLog = nullptr;
        engine.reset();
        platform::Scene::current().clear();
        platform::Frame::reset();
        platform::EventSystem::current().reset();
        platform::Keys::reset();
        ScreenSize::reset();
        Prefabs::s.clear();
        resetConst();
    }

    // The fields of Const these tests set.
    static void resetConst() {
        // Runs at both ends of a test: before, to start from known values, and after, because the
        // pointers would otherwise refer to destroyed clocks.
        Const::delays = nullptr;
        Const::enterFrames = nullptr;
        Const::tweens = nullptr;
        Const::wid = Const::hei = Const::swid = Const::shei = 0;
    }

    static platform::NodePtr ui(const std::string& name, const platform::NodePtr& parent, platform::Vec2 size) {
        auto n = platform::Node::createUI(name, parent);
        n->setSizeDelta(size);
        return n;
    }
    // A child that covers its parent.
    static platform::NodePtr stretch(const std::string& name, const platform::NodePtr& parent) {
        auto n = platform::Node::createUI(name, parent);
        // With the anchors in opposite corners, sizeDelta is added to the parent's size, so {0, 0}
        // gives exactly that size: 640 x 1136 under the canvas.
        n->rectTransform()->anchorMin = {0, 0};
        n->rectTransform()->anchorMax = {1, 1};
        n->setSizeDelta({0, 0});
        return n;
    }
    // An inactive full-screen raycast target.
    static platform::NodePtr blocker(const std::string& name, const platform::NodePtr& parent) {
        auto n = stretch(name, parent);
        n->addComponent<platform::Image>()->color = {0, 0, 0, 0};
        n->setActive(false);
        return n;
    }
    // Registers a template given as JSON under its "name".
    static void addTemplate(const std::string& json) {
        auto t = platform::Template::parse(json, "Prefab/test.json");
        Prefabs::Add({t});
    }
    // A plain UI template of that name.
    static void addPlainTemplate(const std::string& name) {
        // The name is pasted into the JSON as it is, so it must not contain quotes or backslashes.
        addTemplate(R"({"name": ")" + name + R"(", "rect": {"sizeDelta": [500, 600]}})");
    }
    void frames(int n) { engine->run(n); }
    // Returns the entries since the last call, oldest first; the swap leaves `hooks` empty for the
    // next step.
    std::vector<std::string> takeHooks() {
        std::vector<std::string> h;
        h.swap(hooks);
        return h;
    }
};

}  // namespace screens_test
