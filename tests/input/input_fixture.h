#pragma once
// A headless UI for input tests: a canvas of 540 x 960 screen pixels (scale 1)
// and a handler that records what it receives.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/frame.h"
#include "platform/core/screen.h"
#include "platform/input/event_system.h"
#include "platform/input/keys.h"
#include "platform/scene/canvas.h"
#include "platform/scene/image.h"
#include "platform/scene/pointer.h"
#include "platform/scene/scene.h"
#include "platform/scene/ui_walk.h"

namespace testing_input {

using namespace platform;

// Records "down:name up:name click:name begin:name drag:name end:name".
class Recorder : public Behaviour,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerClickHandler,
                 public DragHandler {
public:
    explicit Recorder(std::string* log, bool drags = false) : log_(log), drags_(drags) {}
    void onPointerDown(const PointerEvent&) override { add("down"); }
    void onPointerUp(const PointerEvent&) override { add("up"); }
    void onPointerClick(const PointerEvent&) override { add("click"); }
    void onBeginDrag(const PointerEvent&) override { add("begin"); }
    void onDrag(const PointerEvent&) override { add("drag"); }
    void onEndDrag(const PointerEvent&) override { add("end"); }

private:
    void add(const char* what) {
        if (!log_->empty()) *log_ += " ";
        *log_ += std::string(what) + ":" + node()->name();
    }
    std::string* log_;
    bool drags_;
};

// A recorder without drag handling, so that drags bubble past it.
class ClickOnly : public Behaviour, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
public:
    explicit ClickOnly(std::string* log) : log_(log) {}
    void onPointerDown(const PointerEvent&) override { add("down"); }
    void onPointerUp(const PointerEvent&) override { add("up"); }
    void onPointerClick(const PointerEvent&) override { add("click"); }

private:
    void add(const char* what) {
        if (!log_->empty()) *log_ += " ";
        *log_ += std::string(what) + ":" + node()->name();
    }
    std::string* log_;
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scene::current().clear();
        Frame::reset();
        Keys::reset();
        EventSystem::current().reset();
        Screen::setSize(540, 960);
        canvas = Node::createUI("Canvas", nullptr);
        Scene::current().addRoot(canvas);
        canvas->addComponent<Canvas>();
        canvas->addComponent<CanvasScaler>()->referenceResolution = {540, 960};
        applyCanvasScalers(Scene::current(), 540, 960);
    }
    void TearDown() override {
        Scene::current().clear();
        Frame::reset();
        Keys::reset();
        EventSystem::current().reset();
    }
    // A UI node with an image, centred at (x, y) from the screen centre.
    NodePtr box(const char* name, const NodePtr& parent, float x, float y, float w = 100, float h = 100) {
        auto n = Node::createUI(name, parent);
        n->setAnchoredPosition({x, y});
        n->setSizeDelta({w, h});
        n->addComponent<Image>();
        return n;
    }
    // Screen point of an offset from the screen centre.
    static Vec2 at(float x, float y) { return {270 + x, 480 + y}; }
    void send(PointerAction a, Vec2 p, int id = 0) {
        EventSystem::current().handle(Scene::current(), {a, id, p});
    }
    void tap(Vec2 p) {
        send(PointerAction::Down, p);
        send(PointerAction::Up, p);
    }

    NodePtr canvas;
    std::string log;
};

}  // namespace testing_input
