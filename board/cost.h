#pragma once
// Cost: a price display ("icon" shows the currency, "txt" the amount, rounded
// up) bound to the button that pays it. It checks every frame while its node is
// live, greying the price and the button while the player cannot pay.
#include <cstdint>
#include <memory>
#include <string>

#include "board/money_check.h"
#include "platform/scene/image.h"
#include "platform/scene/node.h"

class Cost {
public:
    Cost(platform::NodePtr _container, Btn* btn);
    ~Cost();
    Cost(const Cost&) = delete;
    Cost& operator=(const Cost&) = delete;

    platform::NodePtr container;
    platform::Image* icon = nullptr;
    Txt* txt = nullptr;
    std::string costName;
    int32_t costNum = 0;
    MoneyCheck moneyCheck;

    void set(const std::string& _costName, int32_t _costNum);

private:
    std::weak_ptr<class Updater> updater_;
};
