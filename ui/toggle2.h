#pragma once
// Toggle2: a two-state switch on a node with the children "_on" and "_off". A
// click plays "点击", flips the switch and calls onToggle, which reads `toggle`
// for the new state.
#include <functional>
#include <memory>

#include "platform/scene/node.h"

class PointerHandler;

class Toggle2 {
public:
    Toggle2(platform::NodePtr container, std::function<void()> onToggle);
    ~Toggle2();
    Toggle2(const Toggle2&) = delete;
    Toggle2& operator=(const Toggle2&) = delete;

    platform::NodePtr _on, _off;
    std::function<void()> onToggle;

    // Whether "_on" is active (false when the switch has no "_on").
    bool toggle() const;
    // Shows "_on" for true and "_off" for false, hiding the other.
    void toggle(bool on);

    void click();

private:
    std::weak_ptr<PointerHandler> handler_;
};
