// The presentation of collected prizes: one at a time each rises in front of the
// player, plays the show of its kind and gives its reward. Everything runs on
// the game page's clock, so a pause holds the queue.
#include <algorithm>
#include <charconv>
#include <string_view>

#include "board/d3.h"
#include "board/game.h"
#include "board/gem_bar.h"
#include "board/moneys.h"
#include "board/role.h"
#include "context/const.h"
#include "data/saturating.h"
#include "data/user_storage.h"
#include "framework/main.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "runtime/atlas.h"
#include "runtime/delays.h"
#include "runtime/eases.h"
#include "runtime/prefabs.h"
#include "runtime/tweens.h"
#include "ui/popups.h"

using platform::NodePtr;

namespace {

constexpr float kShown = 2.5f;   // height of a presented prize
constexpr float kGone = 4.f;     // height a prize flies away to
constexpr int32_t kBombDamage = 50;

// The points of a chest kind: "宝箱" followed by decimal digits, else -1.
int32_t chestPoints(const std::string& kind) {
    constexpr std::string_view prefix = "宝箱";
    if (kind.size() <= prefix.size() || kind.compare(0, prefix.size(), prefix) != 0) return -1;
    const char* first = kind.data() + prefix.size();
    const char* last = kind.data() + kind.size();
    int32_t n = 0;
    for (const char* p = first; p != last; ++p)
        if (*p < '0' || *p > '9') return -1;
    const auto r = std::from_chars(first, last, n);
    return r.ec == std::errc() ? n : -1;
}

Tweens& gameTweens() { return *Const::game->tweens; }

}  // namespace

void D3::获得道具排队(const NodePtr& itemGo) {
    itemGos.push_back(itemGo);
    if (itemGos.size() == 1) showGo(itemGo);
}

void D3::nextItemGo() {
    if (itemGos.empty()) return;
    itemGos.erase(itemGos.begin());
    // The prize just shown has paid (or is a gem on its way): the saved board
    // no longer keeps it waiting.
    saveItems();
    if (!itemGos.empty()) showGo(itemGos.front());
}

std::vector<std::string> D3::waitingPrizes() const {
    std::vector<std::string> kinds;
    for (const NodePtr& n : gemsFlying_)
        if (platform::alive(n)) kinds.push_back("钻石");
    for (const NodePtr& n : itemGos)
        if (platform::alive(n)) kinds.push_back(n->name());
    return kinds;
}

void D3::showGo(const NodePtr& itemGo) {
    if (!platform::alive(itemGo)) {
        nextItemGo();  // gone before its turn: nothing to show
        return;
    }
    gameTweens().to(itemGo, 1.f, "y", kShown, "shortRotationX", 0.f, "shortRotationY", 0.f, "shortRotationZ", 0.f,
                    [this, itemGo] { showKind(itemGo); }, Eases::BackOut);
}

void D3::showKind(const NodePtr& itemGo) {
    const std::string kind = itemGo->name();
    if (kind == "令牌") {
        gameTweens().to(itemGo, 1.f, "y", kGone, [this, itemGo] {
            itemGo->destroy();
            掉道具();
            掉道具();
            nextItemGo();
        }, Eases::ExpoIn);
    } else if (kind == "如意") {
        gameTweens().to(itemGo, 1.f, "y", kGone, [this, itemGo] {
            itemGo->destroy();
            升起墙();
            nextItemGo();
        }, Eases::ExpoIn);
    } else if (const int32_t points = chestPoints(kind); points >= 0) {
        showChest(itemGo, points);
    } else if (kind == "炸弹") {
        gameTweens().to(itemGo, 1.f, "scaleX", 10.f, "scaleY", 10.f, "scaleZ", 10.f, [this, itemGo] {
            itemGo->destroy();
            if (roles)
                for (const auto& role : *roles)
                    if (role && !role->dead()) role->hurt(kBombDamage);
            nextItemGo();
        }, Eases::ExpoIn);
    } else if (kind == "葫芦") {
        gameTweens().to(itemGo, 1.f, "scaleX", 2.f, "scaleY", 2.f, "scaleZ", 2.f, [this, itemGo] {
            itemGo->destroy();
            const int32_t coins = platform::Random::range(10, 15);
            Const::main->moneys->addMoney("金币", coins, Const::game->加钱点中);
            nextItemGo();
        }, Eases::ExpoIn);
    } else if (kind == "钻石") {
        showGem(itemGo);
    } else {
        // A kind without a show of its own must not hold up the prizes behind it.
        platform::Log::warn("木有展示：" + kind + "\n");
        itemGo->destroy();
        nextItemGo();
    }
}

void D3::showChest(const NodePtr& itemGo, int32_t points) {
    const platform::Vec3 at = itemGo->position();
    const std::string kind = itemGo->name();
    itemGo->destroy();
    NodePtr opened = Prefabs::Instantiate(kind + "开", container);
    Const::main->moneys->addMoney("积分", points, Const::game->加钱点中);
    saveItems();  // paid: the chest waits no longer
    if (!opened) {
        // Without its opened form the chest still pays, and the queue goes on
        // after the same time.
        Const::game->delays->delay([this] { nextItemGo(); }, 2.f);
        return;
    }
    opened->setLocalPosition(at);
    gameTweens().to(opened, 1.f, "y", kGone, [this, opened] {
        opened->destroy();
        nextItemGo();
    }, Eases::ExpoIn, {}, 1.f);
}

void D3::showGem(const NodePtr& itemGo) {
    itemGo->destroy();
    GemBar& bar = *Const::game->gemBar;
    if (bar.gems.empty()) {
        nextItemGo();
        return;
    }
    // The next dark slot; a count beyond the bar lights the last one.
    const size_t slot = static_cast<size_t>(std::clamp<int32_t>(Const::userStorage->gems, 0,
                                                                 static_cast<int32_t>(bar.gems.size()) - 1));
    currGem = bar.gems[slot];
    // The gem flies on the game page, under the popups: when another gem fills the
    // bar first, the lottery that opens pauses this one in flight behind it.
    const NodePtr layer = Const::game->container;
    const platform::Vec3 from = layer->inverseTransformPoint(Const::game->加钱点中->position());
    const platform::Vec3 to = layer->inverseTransformPoint(currGem->position());
    NodePtr flying = Atlas::getGo(layer, "ui", "钻石");
    NodePtr target = currGem;
    std::erase_if(gemsFlying_, [](const NodePtr& n) { return !platform::alive(n); });
    if (flying) gemsFlying_.push_back(flying);
    gameTweens().fromTo(flying, 1.f, "x", from.x, to.x, "y", from.y, to.y, [this, flying, target] {
        flying->destroy();
        target->setActive(true);
        if (currGem == target) currGem = nullptr;
        UserStorage& us = *Const::userStorage;
        us.gems = addSaturated(us.gems, 1);
        const bool full = us.gems >= static_cast<int32_t>(Const::game->gemBar->gems.size());
        if (full) us.gems = 0;
        saveItems();  // the gem has landed: it waits no longer
        us.setDirty();
        // The bar stays lit until the lottery has been played.
        if (full) Const::game->pauseFor("Choujiang");
    }, Eases::ExpoInOut);
    nextItemGo();
}
