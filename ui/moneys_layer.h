#pragma once
// What the popup stack asks of the currency bar: to be drawn above the top popup
// (up) or back in its own place under the popups (down). The currency bar
// (Moneys, board/moneys.h) implements it; the shell hands it to Popups.
class MoneysLayer {
public:
    virtual ~MoneysLayer() = default;
    virtual void up() = 0;
    virtual void down() = 0;
};
