#pragma once
// Btn: makes a UI node a button. A press grows it to 1.2 times its rest scale, a
// release plays "点击" and shrinks it back, and every accepted click calls
// onClick. `enabled` false ignores everything; `interactable` false gives no
// press feedback but still reports clicks.
#include <functional>
#include <memory>

#include "platform/scene/node.h"
#include "runtime/tweens.h"

class PointerHandler;

class Btn {
public:
    Btn(platform::NodePtr _container, std::function<void()> onClick);
    ~Btn();
    Btn(const Btn&) = delete;
    Btn& operator=(const Btn&) = delete;

    platform::NodePtr container;
    TweenPtr tween;
    float scaleX0 = 1, scaleY0 = 1;
    bool enabled = true;
    bool interactable = true;
    std::function<void()> onClick;

    // The pointer operations (the handler on the node calls them).
    void pointerDown();
    void pointerUp();
    void click();
    // A tap from elsewhere (a key): the click sound and the click, as a press and
    // a release on the button would give.
    void tap();

private:
    std::weak_ptr<PointerHandler> handler_;
};
