#pragma once
// ItemInfoItem: one entry of the item rules: the prize's picture, its name and
// what it does.
#include <string>

#include "platform/scene/node.h"

class ItemData;

class ItemInfoItem {
public:
    ItemInfoItem(platform::NodePtr _container, const std::string& name, const ItemData& itemData);

    platform::NodePtr container;
};
