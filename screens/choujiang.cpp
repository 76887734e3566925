/*
 * Runs the lottery reel as an endless belt. _show lays the chests out and starts one tween that
 * moves their parent node up; its update callback carries the top chest to the bottom, and its end
 * callback opens the prize popup. The vector's order has to match the order on screen, since both
 * the recycling and the prize go by index.
 */
#include "screens/choujiang.h"

#include <stdexcept>
#include <string>

#include "board/moneys.h"
#include "board/game.h"
#include "board/gem_bar.h"
#include "context/const.h"
#include "data/datas_manager.h"
#include "framework/main.h"
#include "framework/run_stats.h"
#include "platform/core/log.h"
#include "runtime/eases.h"
#include "runtime/sounds.h"
#include "runtime/tweens.h"
#include "screens/choujiang_chest.h"
#include "screens/choujiang_info_item.h"
#include "screens/choujiang_lingqu.h"
#include "ui/popups.h"
#include "ui/ui_nodes.h"

// Defined here, where ChoujiangChest and ChoujiangInfoItem are complete types; the header only
// declares them, and unique_ptr needs the full type to delete.
Choujiang::Choujiang() = default;
Choujiang::~Choujiang() = default;

void Choujiang::_init() {
    Popup::_init();
    moneysUp = true;
    _chests = ui_nodes::required(container, "chests/chests");
    for (const auto& c : _chests->children()) chests.push_back(std::make_unique<ChoujiangChest>(c));
    const auto& amounts = DatasManager::积分抽奖范围;
    const auto& infos = ui_nodes::required(container, "infoItems")->children();
    for (size_t i = 0; i < infos.size(); ++i) {
        if (i >= amounts.size()) {
            infos[i]->setActive(false);
            continue;
        }
        infoItems.push_back(std::make_unique<ChoujiangInfoItem>(infos[i], amounts[i]));
    }
    if (chests.size() < 2) throw std::runtime_error("the lottery reel needs two chests or more: " + _chests->path());
}

void Choujiang::_show() {
    Popup::_show();
    // Ends a spin left from an earlier showing, whose callbacks would move chests in the new one.
    Const::tweens->clear(_chests);
    for (size_t k = 0; k < chests.size(); ++k) {
        chests[k]->ran();
        chests[k]->container->setLocalPosition({0.f, -kSpacing * static_cast<float>(k), 0.f});
    }
    nextY_ = kSpacing;
    // A travel of 4998 passes the thresholds 200 to 4800, so 24 chests are recycled. The chest at
    // index 1 then has y -5000 within the reel and stands at -2, in the window.
    Const::tweens->fromTo(_chests, kSpinTime, "y", 0.f, kSpinDistance, [this] { spinEnd(); }, Eases::CubicInOut,
                          [this] { spinStep(); }, kSpinDelay);
}

void Choujiang::spinStep() {
    if (_chests->localPosition().y <= nextY_) return;
    // The chest that has left the window at the top comes back at the bottom
    // with a new prize.
    std::unique_ptr<ChoujiangChest> first = std::move(chests.front());
    // Removes the slot emptied by the move. A chest remains for back(), as _init demands at least
    // two.
    chests.erase(chests.begin());
    const platform::Vec3 last = chests.back()->container->localPosition();
    first->container->setLocalPosition({last.x, last.y - kSpacing, last.z});
    nextY_ += kSpacing;
    first->ran();
    chests.push_back(std::move(first));
    Sounds::playFX("抽奖滴答");
}

void Choujiang::spinEnd() {
    Const::main->popups->show<ChoujiangLingqu>(0.5f)->set(prize());
}

int32_t Choujiang::prize() const { return chests[1]->num; }

void Choujiang::payUnfinished() {
    Popups& popups = *Const::main->popups;
    auto* lingqu = popups.getPopup<ChoujiangLingqu>();
    auto* lottery = popups.getPopup<Choujiang>();
    int32_t points = 0;
    // The prize popup is asked first and only one branch sets the points, so a lottery still open
    // behind it is not paid as well.
    if (popups.isOpen(lingqu)) points = lingqu->chest->num;
    else if (popups.isOpen(lottery)) points = lottery->prize();
    if (points <= 0) return;
    Const::main->moneys->addMoney("积分", points);
    ++RunStats::lotteries;
}

void Choujiang::_hideComplete() {
    Popup::_hideComplete();
    // The game page's gem bar shows the count the last gem reset.
    GemBar(ui_nodes::required(Const::game->container, "top/gemBar")).refresh();
    Const::game->resume();
}
