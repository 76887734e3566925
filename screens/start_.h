#pragma once
// Start_: the page shown after the player has reset the game. Its button
// "bottom/go" opens the menu as the launch does.
#include <memory>

#include "ui/page.h"

class Btn;

class Start_ : public Page {
    SG_REFLECT(Start_, Page)

public:
    Start_();
    ~Start_() override;

    void _init() override;

private:
    std::unique_ptr<Btn> go_;
};
