#pragma once
// GemBar: the gem slots of the game page's top bar. Each child of "gems" is a
// slot whose "icon" shows while that slot is lit; the save record counts the lit
// slots, and the gem that lights the last one opens the points lottery.
#include <vector>

#include "platform/scene/node.h"

class GemBar {
public:
    explicit GemBar(const platform::NodePtr& container);

    // The "icon" of every slot, in child order.
    std::vector<platform::NodePtr> gems;

    // Lights exactly the first `gems` slots of the save record.
    void refresh();
};
