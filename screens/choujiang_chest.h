#pragma once
// ChoujiangChest: one chest of the points lottery, showing its prize with the
// number picture of the group "chestNums".
#include <cstdint>

#include "platform/scene/node.h"

namespace platform {
class Image;
}

class ChoujiangChest {
public:
    explicit ChoujiangChest(platform::NodePtr _container);

    platform::NodePtr container;
    platform::Image* txt = nullptr;  // the picture "txt"
    int32_t num = 0;                 // the prize in points

    void set(int32_t _num);
    // A prize drawn from the lottery's amounts, every amount as likely.
    void ran();
};
