#pragma once
// The bound on rebuilding a saved board. A board that play leaves is rebuilt
// whole. A save that holds more than the board can take (a crafted or damaged
// one: tens of thousands of items, or items laid into one another, whose
// physics would take all the memory there is) is rebuilt with at most
// kMostRestoredItems items, and without any item whose centre would lie among
// kMostCrowded others already placed within kCrowdRadius of it. Prizes are
// placed before coins. Items hidden in the return chute have no body while
// they wait, so they count towards the total only.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "data/dict.h"
#include "platform/math/vec.h"

class RestoreBound {
public:
    // Twice the starting heap, and well above the most a board in play holds
    // (about 600, with every general recruited). A board that a flood left
    // with thousands of coins comes back as a board to play, its other coins
    // in the purse; the physics itself copes with 2,500 (the board's benchmark).
    static constexpr size_t kMostRestoredItems = 1000;
    // A settled heap has a dozen items at most within this reach of a centre.
    static constexpr int kMostCrowded = 32;
    static constexpr float kCrowdRadius = 0.3f;

    // For each kind of `layout` (the save record's `_items`), one flag per
    // saved item (six values): whether the board rebuilds it. `coin` is the kind
    // placed last; `hidden` tells a place inside the return chute.
    static Dict<std::string, std::vector<bool>> admitted(const Dict<std::string, std::vector<int32_t>>& layout,
                                                        const std::string& coin,
                                                        const std::function<bool(platform::Vec3)>& hidden);
    // A saved place, as the board reads it.
    static platform::Vec3 placeOf(const std::vector<int32_t>& list, size_t first);
};
