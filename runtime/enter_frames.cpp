/*
 * Calls the registered callbacks in order, and empties a removed one's slot instead of erasing it,
 * so that a running step keeps its place.
 */
#include "runtime/enter_frames.h"

#include <algorithm>

bool EnterFrames::contains(const Callback& f) const {
    return std::find(s.begin(), s.end(), f) != s.end();
}

void EnterFrames::add(const Callback& f) {
    if (!f || contains(f)) return;
    s.push_back(f);
}

void EnterFrames::clear(const Callback& f) {
    auto it = std::find(s.begin(), s.end(), f);
    if (it != s.end()) *it = Callback();
}

void EnterFrames::step() {
    // The size is reread, so a callback added meanwhile runs in this same step.
    for (size_t i = 0; i < s.size(); ++i) {
        if (!s[i]) continue;
        const Callback f = s[i];  // the list may grow while f runs
        f();
    }
    std::erase_if(s, [](const Callback& c) { return !c; });
}
