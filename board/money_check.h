#pragma once
// MoneyCheck: shows whether the player can afford a price. While the balance is
// short it greys the price text and the button (which then gives no press
// feedback); it acts only when the balance or the price has changed since the
// last check, so checking every frame costs next to nothing.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/math/vec.h"

class Btn;
class Txt;

class MoneyCheck {
public:
    MoneyCheck(Txt* _txt, Btn* _btn);

    Txt* txt = nullptr;
    Btn* btn = nullptr;
    int64_t oldMoney = 0;
    std::optional<std::string> oldCostName;
    int32_t oldCostNum = 0;
    platform::Color color0;

    // Whether the save record holds at least `costNum` of `costName`; `change`
    // is called with the answer when it was evaluated anew.
    bool check(const std::string& costName, int32_t costNum, const std::function<void(bool)>& change = {});
};
