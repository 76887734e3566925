/*
 * Holds one sign-in day in `data` from set until lingqu pays it. Both claim buttons end in lingqu,
 * the plain one with 1 and the video's answer with 2. It records the claim, hands the coins to the
 * currency bar, then refreshes the calendar and hides the popup.
 */
#include "screens/sign_lingqu.h"

#include <algorithm>
#include <limits>
#include <string>

#include "board/moneys.h"
#include "context/const.h"
#include "data/saturating.h"
#include "data/user_storage.h"
#include "framework/main.h"
#include "platform/core/log.h"
#include "runtime/atlas.h"
#include "runtime/tweens.h"
#include "screens/sign.h"
#include "screens/sign_badge.h"
#include "screens/sign_day.h"
#include "sdk/nubo_mirra_sdk_behavior.h"
#include "text/txt.h"
#include "ui/btn.h"
#include "ui/popups.h"
#include "ui/ui_nodes.h"

SignLingqu::SignLingqu() = default;
SignLingqu::~SignLingqu() = default;

void SignLingqu::_init() {
    moneysUp = true;
    icon = ui_nodes::component<platform::Image>(container, "icon");
    txt = ui_nodes::component<Txt>(container, "txt");
    rays_ = container->find("rays");
    // Without a host the answer arrives inside showRewardAd, so lingqu(2) has run before the press
    // handler returns.
    watchVideo_ = std::make_unique<Btn>(ui_nodes::required(container, "watchVideo"), [this] {
        Const::sdk->mirrasdk->showRewardAd("111", [this](const std::string& json) {
            platform::Log::info("NuboSignLingquAdCallback : " + json);
            lingqu(2);
        });
    });
    lingqu_ = std::make_unique<Btn>(ui_nodes::required(container, "lingqu"), [this] { lingqu(1); });
    // Closing leaves the reward waiting on the calendar.
    if (platform::NodePtr close = container->find("close"))
        close_ = std::make_unique<Btn>(close, [this] { hide(); });
    closeButton = close_.get();
}

void SignLingqu::_show() {
    Popup::_show();
    // 0 and -360 degrees look the same, so each repeat joins the last without a jump.
    if (rays_ && Const::tweens) Const::tweens->repeat(rays_, 12.f, "rotationZ", 0.f, -360.f);
}

void SignLingqu::_hideComplete() {
    if (rays_ && Const::tweens) Const::tweens->clear(rays_);
    Popup::_hideComplete();
}

void SignLingqu::set(std::shared_ptr<SignData> signData) {
    data = std::move(signData);
    if (!data) return;
    Atlas::setSp(icon, "icons", data->Icon, true);
    txt->text("x" + std::to_string(data->Coins));
}

void SignLingqu::lingqu(int32_t 倍数) {
    if (!data || !Const::userStorage) return;
    // Moving the pointer out empties `data` before anything is paid, so a repeated call stops at
    // the check above; `day` keeps the record alive meanwhile.
    const std::shared_ptr<SignData> day = std::move(data);
    // A claim made after midnight counts for the new day.
    sign_day::check();
    UserStorage& save = *Const::userStorage;
    save.已签到 = true;
    save.签到次数 = addSaturated(save.签到次数, 1);
    // Widened before multiplying: 2 times 1500000000 is 3000000000, which the clamp below cuts to
    // 2147483647. A negative product becomes 0.
    const int64_t coins = static_cast<int64_t>(倍数) * day->Coins;
    const auto amount = static_cast<int32_t>(std::clamp<int64_t>(coins, 0, std::numeric_limits<int32_t>::max()));
    Const::main->moneys->addMoney("金币", amount, icon->node()->ptr());
    // The coins write the claim with them as they land; a day without coins writes it now.
    if (amount <= 0) save.setDirty();
    签到::refreshAll();
    if (popups) popups->getPopup<Sign>()->refresh();
    hide();
}
