#include "board/money_flight.h"

#include <cmath>

#include "context/const.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "runtime/atlas.h"
#include "runtime/delays.h"
#include "runtime/enter_frames.h"
#include "runtime/tweens.h"

void MoneyFlight::start(const platform::NodePtr& layer) {
    if (started_ || landed_) return;
    started_ = true;
    layer_ = layer;
    if (onEffectStart) onEffectStart(dd);
    if (shown) {
        try {
            icon = Atlas::getGo(layer_, "ui", name);
        } catch (const std::exception&) {
            // Without its art the share is still the player's: credit it at once.
            platform::Log::error(std::string("木有货币图标：") + name + "\n");
            land(true);
            return;
        }
        z = icon->localPosition().z;
    }
    x = fromX;
    y = fromY;
    if (icon) icon->setLocalPosition({x, y, z});
    // The icon first bursts away from the target vertically, sideways at random.
    vx = static_cast<float>(platform::Random::range(-20, 20));
    vy = platform::Random::range(0.f, 1.f) * (fromY < toY ? -40.f : 40.f);
    count = kFrames;
    // The step holds the flight until it lands (land() lets go of it).
    action_ = platform::Action([self = shared_from_this()] { self->step(); });
    Const::enterFrames->add(action_);
}

void MoneyFlight::step() {
    if (landed_) return;
    x += vx;
    y += vy;
    if (platform::alive(icon)) icon->setLocalPosition({x, y, z});
    --count;
    const bool arrived = (fromY < toY && toY - y < 1) || (fromY > toY && toY - y > 1);
    if (count >= 1 && !arrived) {
        const float ex = toX - x, ey = toY - y;
        const float e = std::sqrt(ex * ex + ey * ey);
        if (e > 0) {
            vx = (ex / e * 5 + vx) * 0.9f;
            vy = (ey / e * 5 + vy) * 0.9f;
        }
        return;
    }
    land();
}

void MoneyFlight::land(bool quietly) {
    if (landed_) return;
    landed_ = true;
    if (started_ && Const::enterFrames) Const::enterFrames->clear(action_);
    action_ = nullptr;
    if (icon) icon->destroy();
    icon = nullptr;
    if (!quietly && shown && platform::alive(layer_)) flash();
    if (onEffectEnd) onEffectEnd(dd);
    if (!quietly && onComplete) Const::delays->delay(onComplete, 0.5f);
}

void MoneyFlight::flash() {
    platform::NodePtr lit;
    try {
        lit = Atlas::getGo(layer_, "ui", name + "亮");
    } catch (const std::exception&) {
        platform::Log::error("木有货币图标：" + name + "亮\n");
        return;  // the flash is only a look; the share is handed over all the same
    }
    lit->setLocalPosition({toX, toY, z});
    lit->setLocalScale({1.2f, 1.2f, 1});
    Const::tweens->to(lit, 0.3f, "alpha", 0.f, "scaleX", 1.f, "scaleY", 1.f, [lit] { lit->destroy(); });
}
