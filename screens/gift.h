#pragma once
// Gift: gold coins for a rewarded video. Opened when the player tries to fire
// without coins and from the currency bar's plus button; each completed video
// pays kCoins coins, flying from the bowl, and the popup stays open. The opener
// sets onHide to resume the game it paused.
#include <memory>

#include "platform/scene/node.h"
#include "sdk/mirra_sdk.h"
#include "ui/popup.h"

class Btn;

class Gift : public Popup {
    SG_REFLECT(Gift, Popup)

public:
    static constexpr int32_t kCoins = 123;

    Gift();
    ~Gift() override;

    // Where the coins of a video fly from.
    platform::NodePtr icon;

    void _init() override;
    void _show() override;
    void _hideComplete() override;

private:
    void videoWatched(const std::string& json);

    std::unique_ptr<Btn> watchVideo_, cancel_;
    platform::NodePtr rays_;
    // The one callback every video request hands the host.
    MirraSdk::MirraRewardAdCallbackDelegate adCallback_;
};
