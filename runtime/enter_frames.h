#pragma once
// EnterFrames: callbacks called once per step until removed. A callback is
// registered at most once (compared by identity). Callbacks may add and clear
// re-entrantly during a step.
#include <vector>

#include "platform/core/action.h"

class EnterFrames {
public:
    using Callback = platform::Action;

    void add(const Callback& f);
    void clear(const Callback& f);
    void clearAll() { s.clear(); }
    void step();

    size_t count() const { return s.size(); }
    bool contains(const Callback& f) const;

private:
    std::vector<Callback> s;
};
