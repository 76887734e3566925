#pragma once
// DrumBar: the war drum of the game page's top bar. Every collected coin fills
// it by a twentieth ("bar" shows the fill); when it is full the drum button
// "drum" takes a strike, the icon "鼓" pulses, and a strike tilts the board's
// base plate. Coins collected while the plate is tilting do not count.
#include <memory>

#include "platform/scene/image.h"
#include "platform/scene/node.h"

class Btn;

class DrumBar {
public:
    static constexpr float kPerCoin = 0.05f;

    explicit DrumBar(const platform::NodePtr& container);
    ~DrumBar();

    platform::Image* bar = nullptr;
    std::unique_ptr<Btn> drum;
    platform::NodePtr 鼓;

    // One collected coin.
    void add();
    // Shows the save record's drum value; makes the drum strikable and pulsing
    // exactly while it is full.
    void refresh();
};
