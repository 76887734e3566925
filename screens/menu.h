#pragma once
// Menu: the main menu. Its top bar holds the settings and the sign-in buttons
// (with the badge 签到); its middle the leaderboard, the generals collection
// and the start button with its two swords. The background music starts with
// the menu.
#include <memory>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/node.h"
#include "ui/page.h"

class Btn;
class 签到;

class Menu : public Page {
    SG_REFLECT(Menu, Page)

public:
    static constexpr float kPopupTime = 0.5f;

    Menu();
    ~Menu() override;

    platform::NodePtr top;
    std::unique_ptr<::签到> 签到;
    platform::NodePtr swords;

    void _init() override;
    void _show() override;
    void _hideComplete() override;
    void resize() override;

private:
    // The swords sway behind the start button while the menu is up.
    void swaySwords();

    std::vector<std::unique_ptr<Btn>> buttons_;
    std::vector<platform::Vec3> swordRest_;
};
