/*
 * Wires the main menu's buttons to popups and to the game page, and runs the sword animation
 * beside them. _init records each sword's resting angle before any tween has touched it; _show
 * starts the music, refreshes the badge and sets the swords swaying from those angles, and
 * _hideComplete stops them.
 */
#include "screens/menu.h"

#include <string>

#include "context/const.h"
#include "framework/main.h"
#include "runtime/eases.h"
#include "runtime/sounds.h"
#include "runtime/tweens.h"
#include "screens/sign_badge.h"
#include "ui/btn.h"
#include "ui/pages.h"
#include "ui/popups.h"
#include "ui/toast.h"
#include "ui/ui_nodes.h"

using platform::NodePtr;

namespace {

constexpr float kSwayTime = 1.6f;
constexpr float kSwayDegrees = 5.f;

void openPopup(const char* name) { Const::main->popups->show(name, Menu::kPopupTime); }

}  // namespace

Menu::Menu() = default;
Menu::~Menu() = default;

void Menu::_init() {
    Page::_init();
    top = ui_nodes::required(container, "top");
    // The Btn objects are kept in buttons_, so they live as long as the menu does.
    auto button = [this](const char* path, std::function<void()> onClick) {
        buttons_.push_back(std::make_unique<Btn>(ui_nodes::required(container, path), std::move(onClick)));
    };
    button("top/设置", [] { openPopup("Settings"); });
    button("top/签到", [] { openPopup("Sign"); });
    // The leading :: is needed because the member of the same name hides the class here.
    签到 = std::make_unique<::签到>(ui_nodes::required(container, "top/签到"));
    button("inner/排行榜", [] { Const::toast->show("敬请期待！"); });
    button("inner/武将收集", [] { openPopup("Collect"); });
    button("inner/开始游戏", [] { Const::main->pages->show("Game", Dir::Right, Pages::kDuration, {}); });
    swords = ui_nodes::required(container, "inner/开始游戏/swords");
    for (const NodePtr& s : swords->children()) {
        const NodePtr sword = ui_nodes::required(s, "剑");
        // Stored in child order; swaySwords pairs angles and children by index.
        swordRest_.push_back(sword->localEulerAngles());
    }
}

void Menu::_show() {
    Page::_show();
    Sounds::playMusic("背景音乐");
    签到->refresh();
    swaySwords();
}

void Menu::_hideComplete() {
    Page::_hideComplete();
    for (const NodePtr& s : swords->children())
        if (NodePtr sword = s->find("剑")) Const::tweens->clear(sword);
}

void Menu::resize() {
    Page::resize();
    const platform::Vec2 p = top->anchoredPosition();
    // Only the height follows the screen; x keeps the template's value.
    top->setAnchoredPosition({p.x, static_cast<float>(Const::shei / 2)});
}

void Menu::swaySwords() {
    const auto& children = swords->children();
    for (size_t i = 0; i < children.size() && i < swordRest_.size(); ++i) {
        const NodePtr sword = children[i]->find("剑");
        if (!sword) continue;
        // A sway may have been cut off halfway, so the old tween goes first and the angle returns
        // to rest; otherwise the new sway would begin from a tilted sword.
        Const::tweens->clear(sword);
        sword->setLocalEulerAngles(swordRest_[i]);
        // The two swords lean outwards and back, in step.
        const float rest = swordRest_[i].z > 180.f ? swordRest_[i].z - 360.f : swordRest_[i].z;
        // The sign of the resting angle picks the direction. A sword resting at 330 degrees counts
        // as -30 and sways between -35 and -30; one resting at 30 sways between 35 and 30.
        const float out = rest < 0 ? -kSwayDegrees : kSwayDegrees;
        Const::tweens->pingpong(sword, kSwayTime, "rotationZ", rest + out, rest, Eases::SineInOut);
    }
}
