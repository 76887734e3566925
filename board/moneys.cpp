/*
 * Books gains and costs of the currencies in the save record and on their counters together. A
 * gain with a source node is split into shares that fly as MoneyFlight objects, and each share is
 * booked only when it lands; other gains and all costs are booked at once. flights_ holds weak
 * pointers, through which landAll() can settle shares that are still under way. show() and hide()
 * tie the bar's placement to screen size changes.
 */
#include "board/moneys.h"

#include <cmath>

#include "board/game.h"
#include "context/const.h"
#include "data/user_storage.h"
#include "data/saturating.h"
#include "data/utils.h"
#include "framework/main.h"
#include "platform/core/action.h"
#include "runtime/delays.h"
#include "runtime/screen_size.h"
#include "ui/btn.h"
#include "ui/popups.h"
#include "ui/toast.h"
#include "ui/ui_nodes.h"

using platform::NodePtr;

Moneys::Moneys(NodePtr _moneysContainer1, NodePtr _moneysContainer2)
    : moneysContainer1(std::move(_moneysContainer1)), moneysContainer2(std::move(_moneysContainer2)) {
    container = ui_nodes::required(moneysContainer1, "moneys");
    // The designed height, rounded half to even, as an offset from the top.
    dy = static_cast<int32_t>(std::nearbyint(container->localPosition().y)) - Const::hei0 / 2;
    // The child's name doubles as the item name in the save record, so renaming a node changes
    // which balance it shows.
    for (const NodePtr& child : container->children()) initMoney(child->name());
}

Moneys::~Moneys() = default;

void Moneys::initMoney(const std::string& moneyName) {
    auto m = std::make_shared<Money>(container->find(moneyName), moneyName);
    s.set(moneyName, m);
    if (NodePtr add = m->container->find("add_")) addButtons_.push_back(std::make_unique<Btn>(add, [] { openGift(); }));
}

namespace {
// The page object outlives its time on screen, so the container's active state decides.
bool inGame() { return Const::game && Const::game->container && Const::game->container->activeSelf(); }
}  // namespace

void Moneys::openGift() {
    Popup* gift = inGame() ? Const::game->pauseFor("Gift") : Const::main->popups->show("Gift", 0.5f);
    if (!gift) return;
    // Closing the gift goes back to the game it interrupted.
    gift->onHide = [] {
        // Checked anew on closing, since the page may have been left meanwhile.
        if (inGame()) Const::game->resume();
    };
}

Money& Moneys::money(const std::string& name) { return *s.at(name); }

// Shares in flight are in neither the record nor the counter, so reading the balance now does not
// count them twice when they land.
void Moneys::set() {
    for (auto& [name, m] : s) {
        m->value = Const::userStorage ? Const::userStorage->getItem(name) : 0;
        m->refresh();
    }
}

void Moneys::addMoney(const std::string& name, int32_t value, const NodePtr& from, std::function<void()> onComplete) {
    // Nothing is booked for zero or less, and onComplete is not called.
    if (value <= 0) return;
    Money& m = money(name);
    if (from) {
        const NodePtr& layer = Const::main->container;
        // Both ends are converted to the container's local space, because the flight sets its
        // icon's local position there.
        const platform::Vec3 a = layer->inverseTransformPoint(from->position());
        const platform::Vec3 b = layer->inverseTransformPoint(m.icon->position());
        // The callbacks share ownership of the counter, so it lives until the last share has
        // landed.
        std::shared_ptr<Money> counter = s.at(name);
        playEffects(
            name, value, a.x, a.y, b.x, b.y, nullptr,
            [name, counter](int32_t dd) {
                Const::userStorage->addItem(name, dd);
                counter->value = addSaturated<int64_t>(counter->value, dd);
                counter->refresh();
            },
            std::move(onComplete));
        return;
    }
    Const::userStorage->addItem(name, value);
    m.value = addSaturated<int64_t>(m.value, value);
    m.refresh();
    if (onComplete) onComplete();
}

// The balance is not checked here; confirmCost() does that before calling.
void Moneys::costMoney(const std::string& name, int32_t value) {
    if (value <= 0) return;
    Money& m = money(name);
    Const::userStorage->addItem(name, -static_cast<int64_t>(value));
    m.value = subtractSaturated<int64_t>(m.value, value);
    m.refresh();
}

void Moneys::confirmCost(const std::string& itemName, int32_t itemNum, const std::function<void(bool)>& callback) {
    bool spent = false;
    // A missing save record is treated like a short balance: the toast appears and the callback
    // gets false.
    if (!Const::userStorage || Const::userStorage->getItem(itemName) < itemNum) {
        if (Const::toast) Const::toast->show(itemName + "不足！");
    } else {
        Const::main->moneys->costMoney(itemName, itemNum);
        spent = true;
    }
    if (callback) callback(spent);
}

void Moneys::playEffects(const std::string& name, int32_t d, float fromX, float fromY, float toX, float toY,
                         ShareCallback onEffectStart, ShareCallback onEffectEnd, std::function<void()> onComplete) {
    const std::vector<int32_t> dds = Utils::getDDs(d, 3);
    // Shares start a tenth of a second apart, at 0, 0.1 and 0.2 s for three. The last one alone
    // carries onComplete, so it is scheduled once.
    for (size_t i = 0; i < dds.size(); ++i) {
        const bool last = i + 1 == dds.size();
        playEffect(name, dds[i], static_cast<float>(i) * 0.1f, fromX, fromY, toX, toY, onEffectStart, onEffectEnd,
                   last ? onComplete : nullptr);
    }
}

void Moneys::playEffect(const std::string& name, int32_t dd, float delay, float fromX, float fromY, float toX,
                        float toY, ShareCallback onEffectStart, ShareCallback onEffectEnd,
                        std::function<void()> onComplete) {
    // A flight needs a direction on both axes.
    if (fromX == toX) fromX = toX + 1;
    // The flight's arrival test uses strict comparisons of the start and target heights, so equal
    // ones would end only by the frame limit. A start and target of 300 become 301 and 300.
    if (fromY == toY) fromY = toY + 1;
    auto f = std::make_shared<MoneyFlight>();
    f->dd = dd;
    f->name = name;
    f->fromX = fromX;
    f->fromY = fromY;
    f->toX = toX;
    f->toY = toY;
    f->onEffectStart = std::move(onEffectStart);
    f->onEffectEnd = std::move(onEffectEnd);
    f->onComplete = std::move(onComplete);
    // Finished flights are removed before each new one, which keeps the list from growing.
    std::erase_if(flights_, [](const std::weak_ptr<MoneyFlight>& w) {
        auto p = w.lock();
        return !p || p->landed();
    });
    flights_.push_back(f);
    NodePtr layer = Const::main->container;
    // Until the delay is over, this lambda holds the flight alive; start() then hands that hold to
    // the per-frame action.
    Const::delays->delay(
        [this, f, layer] {
            // Decided at launch, because iconsInAir() counts started flights only; this one is not
            // yet among them.
            f->shown = iconsInAir() < maxIcons;
            f->start(layer);
        },
        delay);
}

// This also credits shares still waiting for their delay; their later start() sees that they have
// landed and returns. Landing quietly skips the flash and onComplete.
void Moneys::landAll() {
    for (const auto& w : flights_)
        if (auto f = w.lock()) f->land(true);
    flights_.clear();
}

// Unlike iconsInAir(), this includes flights that are still delayed or fly unseen.
size_t Moneys::flightsInAir() {
    size_t n = 0;
    for (const auto& w : flights_)
        if (auto f = w.lock(); f && !f->landed()) ++n;
    return n;
}

size_t Moneys::iconsInAir() {
    size_t n = 0;
    for (const auto& w : flights_)
        if (auto f = w.lock(); f && f->started() && !f->landed() && f->shown) ++n;
    return n;
}

void Moneys::up() { container->setParent(moneysContainer2, true); }

void Moneys::down() { container->setParent(moneysContainer1, true); }

void Moneys::show() {
    container->setActive(true);
    // Size changes are not heard while hidden, so the position is brought up to date first.
    resize();
    ScreenSize::on(platform::Action::bind(this, &Moneys::resize));
}

void Moneys::hide() {
    ScreenSize::off(platform::Action::bind(this, &Moneys::resize));
    container->setActive(false);
}

void Moneys::resize() {
    platform::Vec3 p = container->localPosition();
    // dy is the designed offset from the top edge. If the design height were 1000 and the
    // container stood at 460, dy would be -40, and a height of 1200 would place it at 560.
    p.y = static_cast<float>(dy + Const::shei / 2);
    container->setLocalPosition(p);
}
