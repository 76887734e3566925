#pragma once
// Money: one counter of the currency bar, named after its currency. Flying
// icons home in on its "icon"; "txt" shows the amount in the short money form.
#include <cstdint>
#include <string>

#include "platform/scene/node.h"

class Txt;

class Money {
public:
    Money(platform::NodePtr _container, std::string _itemName);

    platform::NodePtr container;
    platform::NodePtr icon;
    Txt* txt = nullptr;
    std::string itemName;
    int64_t value = 0;

    // Shows `value` (balances round down: 1.2K for 1,299).
    void refresh();
};
