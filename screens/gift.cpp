/*
 * Offers a rewarded video and pays coins from the callback that the ad request was given. _init
 * builds that callback before the button that passes it on, and the rays turn from _show until
 * _hideComplete.
 */
#include "screens/gift.h"

#include "board/moneys.h"
#include "context/const.h"
#include "framework/main.h"
#include "platform/core/log.h"
#include "runtime/tweens.h"
#include "sdk/nubo_mirra_sdk_behavior.h"
#include "ui/btn.h"
#include "ui/ui_nodes.h"

Gift::Gift() = default;
Gift::~Gift() = default;

void Gift::_init() {
    Popup::_init();
    moneysUp = true;
    icon = ui_nodes::required(container, "icon");
    rays_ = container->find("rays");
    // Holds a bare this, so the popup has to outlive any video request that is still waiting for
    // its answer.
    adCallback_ = [this](const std::string& json) { videoWatched(json); };
    watchVideo_ = std::make_unique<Btn>(ui_nodes::required(container, "watchVideo"),
                                        [this] { Const::sdk->mirrasdk->showRewardAd("111", adCallback_); });
    cancel_ = std::make_unique<Btn>(ui_nodes::required(container, "cancel"), [this] { hide(); });
    closeButton = cancel_.get();
}

void Gift::_show() {
    Popup::_show();
    // The rays behind the bowl turn slowly while the popup is up.
    if (rays_) Const::tweens->repeat(rays_, 12.f, "rotationZ", 0.f, -360.f);
}

void Gift::_hideComplete() {
    Popup::_hideComplete();
    // The rays are optional in the template, hence the test here and in _show.
    if (rays_) Const::tweens->clear(rays_);
}

void Gift::videoWatched(const std::string& json) {
    platform::Log::info("NuboGiftAdCallback : " + json);
    Const::main->moneys->addMoney("金币", kCoins, icon);
}
