#pragma once
// ChoujiangInfoItem: one entry of the lottery's prize table.
#include <cstdint>

#include "platform/scene/node.h"

class ChoujiangInfoItem {
public:
    ChoujiangInfoItem(platform::NodePtr _container, int32_t num);

    platform::NodePtr container;
};
