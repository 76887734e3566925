#include "screens/choujiang_lingqu.h"

#include "board/moneys.h"
#include "context/const.h"
#include "framework/main.h"
#include "framework/run_stats.h"
#include "runtime/eases.h"
#include "runtime/sounds.h"
#include "runtime/tweens.h"
#include "screens/choujiang_chest.h"
#include "ui/btn.h"
#include "ui/popups.h"
#include "ui/ui_nodes.h"

ChoujiangLingqu::ChoujiangLingqu() = default;
ChoujiangLingqu::~ChoujiangLingqu() = default;

void ChoujiangLingqu::_init() {
    Popup::_init();
    moneysUp = true;
    chest = std::make_unique<ChoujiangChest>(ui_nodes::required(container, "chest"));
    chestScale_ = chest->container->localScale().x;
    rays_ = container->find("light/rays");
    lingqu_ = std::make_unique<Btn>(ui_nodes::required(container, "lingqu"), [this] { lingqu(); });
}

void ChoujiangLingqu::set(int32_t num) { chest->set(num); }

void ChoujiangLingqu::_show() {
    Popup::_show();
    Sounds::playFX("中奖");
    // The prize chest springs out of the reel's window to its full size.
    const float full = chestScale_;
    Const::tweens->clear(chest->container);
    Const::tweens->fromTo(chest->container, 0.5f, "scaleX", full * 0.4f, full, "scaleY", full * 0.4f, full, {},
                          Eases::BackOut);
    if (rays_) Const::tweens->repeat(rays_, 10.f, "rotationZ", 0.f, -360.f);
}

void ChoujiangLingqu::_hideComplete() {
    Popup::_hideComplete();
    if (rays_) Const::tweens->clear(rays_);
}

void ChoujiangLingqu::lingqu() {
    // The prize is paid once: a second press while the popup is already closing
    // finds it off the stack.
    if (!popups || !popups->isOpen(this)) return;
    Const::main->moneys->addMoney("积分", chest->num, chest->container);
    ++RunStats::lotteries;
    hide();
    popups->hide("Choujiang", Popups::kHideDuration);
}
