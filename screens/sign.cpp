#include "screens/sign.h"

#include <string>

#include "context/const.h"
#include "data/datas_manager.h"
#include "data/user_storage.h"
#include "platform/core/log.h"
#include "platform/scene/image.h"
#include "runtime/tweens.h"
#include "screens/sign_day.h"
#include "screens/sign_lingqu.h"
#include "ui/btn.h"
#include "ui/popups.h"
#include "ui/toast.h"
#include "ui/ui_nodes.h"

namespace {
constexpr int32_t kCycle = 7;
}

Sign::Sign() = default;
Sign::~Sign() = default;

int32_t Sign::collectedDays(const UserStorage_& save) {
    // A count that a damaged save made negative still names a day of the cycle.
    int32_t done = ((save.签到次数 % kCycle) + kCycle) % kCycle;
    if (save.已签到 && save.签到次数 > 0 && done == 0) done = kCycle;
    return done;
}

void Sign::_init() {
    moneysUp = true;
    const platform::NodePtr itemsNode = ui_nodes::required(container, "items");
    const auto& rows = DatasManager::SignDatas;
    const auto& cards = itemsNode->children();
    for (size_t i = 0; i < cards.size(); ++i) {
        if (i >= rows.size()) {
            // The table is shorter than the calendar: a day without a reward cannot be shown.
            platform::Log::error("木有签到奖励：第" + std::to_string(i + 1) + "天\n");
            cards[i]->setActive(false);
            continue;
        }
        items.push_back(std::make_unique<SignItem>(cards[i], static_cast<int32_t>(i), rows[i],
                                                   [this](SignItem& item) { onItemClick(item); }));
    }
    close_ = std::make_unique<Btn>(ui_nodes::required(container, "close"), [this] { hide(); });
    closeButton = close_.get();
    // While the calendar is open, a new day that begins lights its card at once.
    sign_day::watch(container);
}

void Sign::_show() {
    Popup::_show();
    sign_day::check();
    refresh();
}

void Sign::_hideComplete() {
    pulse(nullptr);
    Popup::_hideComplete();
}

void Sign::refresh() {
    if (!Const::userStorage) return;
    const UserStorage_& save = *Const::userStorage;
    const int32_t done = collectedDays(save);
    SignItem* waiting = nullptr;
    for (const auto& item : items) {
        const int32_t i = item->index;
        if (i < done) {
            item->reach->setActive(true);
            item->yilingqu->setActive(true);
        } else {
            item->yilingqu->setActive(false);
            const bool today = i == done && !save.已签到;
            item->reach->setActive(today);
            if (today) waiting = item.get();
        }
    }
    pulse(waiting);
}

// The glow of the day that is waiting to be collected breathes; every other glow is still.
void Sign::pulse(SignItem* waiting) {
    if (!Const::tweens) return;
    for (const auto& item : items) {
        platform::NodePtr glow = item->reach->find("glow");
        if (!glow) continue;
        Const::tweens->clear(glow);
        if (item.get() == waiting) Const::tweens->pingpong(glow, 0.8f, "alpha", 1.f, 0.45f, Eases::SineInOut);
        else if (auto* img = glow->getComponent<platform::Image>()) img->color.a = 1.f;
    }
}

void Sign::onItemClick(SignItem& item) {
    // A day that began while the calendar was open counts before the click is judged.
    sign_day::check();
    if (!item.reach->activeSelf()) {
        Const::toast->show("未达到！");
    } else if (item.yilingqu->activeSelf()) {
        Const::toast->show("已领取！");
    } else {
        popups->show<SignLingqu>(0.5f)->set(item.data);
    }
}
