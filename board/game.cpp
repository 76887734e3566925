/*
 * Runs the in-game page and decides when the board's time passes. The clock turns only while
 * stepAction() is on the global per-frame list: _show() and resume() add it, while pause(),
 * _hideComplete() and the destructor remove it. Each step then drives the page's own delays,
 * callbacks and tweens. _show() also fills a board that has no items or roles, creating the saved
 * data first if there is none.
 */
#include "board/game.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/d3.h"
#include "board/drum_bar.h"
#include "board/fire_hint.h"
#include "board/gem_bar.h"
#include "context/const.h"
#include "data/user_storage.h"
#include "formula/gongshis.h"
#include "framework/main.h"
#include "platform/core/frame.h"
#include "platform/core/log.h"
#include "runtime/delays.h"
#include "runtime/enter_frames.h"
#include "runtime/tweens.h"
#include "ui/btn.h"
#include "ui/popups.h"
#include "ui/ui_nodes.h"

Game::Game() = default;

Game::~Game() {
    // Another page may have registered itself since, and its pointer must survive.
    if (Const::game == this) Const::game = nullptr;
    // Left on the list, the callback would run on a destroyed page.
    if (Const::enterFrames) Const::enterFrames->clear(stepAction());
}

void Game::_init() {
    Page::_init();
    Const::game = this;
    delays = std::make_unique<Delays>();
    enterFrames = std::make_unique<EnterFrames>();
    tweens = std::make_unique<Tweens>();
    top = ui_nodes::required(container, "top");
    pauseButton_ = std::make_unique<Btn>(ui_nodes::required(top, "暂停"), [this] { pauseFor("Pause"); });
    gemBar = std::make_unique<GemBar>(ui_nodes::required(top, "gemBar"));
    drumBar = std::make_unique<DrumBar>(ui_nodes::required(top, "drumBar"));
    rulesButton_ = std::make_unique<Btn>(ui_nodes::required(top, "道具规则"), [this] { pauseFor("ItemInfos"); });
    加钱点下 = ui_nodes::required(container, "加钱点下");
    加钱点中 = ui_nodes::required(container, "加钱点中");
    area = ui_nodes::required(container, "area");
    areaPosition_ = area->anchoredPosition();
    areaSizeDelta_ = area->sizeDelta();
    // The tween engine must exist by now: FireHint keeps the raw pointer and already clears tweens
    // through it in its constructor.
    hint = std::make_unique<FireHint>(ui_nodes::required(container, "hint"), tweens.get());
    enterFrames->add(platform::Action([this] { hint->step(Const::d3 && Const::d3->fireing); }));
}

int32_t Game::damageFor(int32_t power) {
    if (!Const::gongshis) return 0;
    Gongshis::Props props;
    props.set("战力", static_cast<float>(power));
    const float v = Const::gongshis->jisuan("伤害", &props, nullptr, false);
    // An infinite or undefined result (a broken formula table) has no whole value.
    if (!std::isfinite(v) || std::fabs(v) >= 2147483648.f) {
        platform::Log::error("伤害 is not a number of blood: " + std::to_string(v) + "\n");
        return 0;
    }
    return static_cast<int32_t>(v);  // truncates toward zero
}

void Game::_show() {
    Page::_show();
    伤害 = damageFor(Const::power);
    hint->arm();
    Const::enterFrames->add(stepAction());
    D3* d3 = Const::d3;
    if (!d3) return;
    d3->container->setActive(true);
    UserStorage* us = Const::userStorage;
    // Items or roles still on the board from an earlier show are kept as they are.
    if (!d3->items) {
        if (!us->_items) us->_items = D3::startingLayout();
        d3->restoreItems();
    }
    if (!d3->roles) {
        // restoreRoles() dereferences the saved line-up, so it has to be created first.
        if (!us->_roles) d3->firstLineUp();
        d3->restoreRoles();
    }
    gemBar->refresh();
    drumBar->refresh();
}

void Game::_hideComplete() {
    Page::_hideComplete();
    hint->hide();
    if (Const::enterFrames) Const::enterFrames->clear(stepAction());
    if (Const::d3) Const::d3->container->setActive(false);
    // The page can be left while paused, and the time scale is global, so it would stay at 0 for
    // whatever comes next.
    platform::Time::timeScale = 1.f;
}

float Game::launcherDepth(int32_t hei) {
    constexpr float kDesign = -7.237f, kTallest = -7.636f;
    if (hei >= Const::maxHei) return kTallest;
    if (hei <= Const::hei0) return kDesign;
    const float h = static_cast<float>(hei);
    // c is the ratio of the signed distances to the two end heights, and the return line solves
    // for the depth that divides its own range alike. At 1279, halfway, c is 143 / -143 = -1 and
    // the result is -7.4365, the mean of both depths.
    const float c = (h - 1136.f) / (h - 1422.f);
    return (c * kTallest - kDesign) / (c - 1.f);
}

void Game::resize() {
    Page::resize();
    platform::Vec3 p = top->localPosition();
    p.y = static_cast<float>(Const::shei / 2);
    top->setLocalPosition(p);
    // The area stretches over the page; the canvas's margins beside the page
    // (a tablet) and below it (the tallest phones) are added to it.
    const float besides = static_cast<float>(std::max(0, Const::canvasWid - Const::wid));
    const float below = static_cast<float>(std::max(0, Const::canvasHei - Const::hei)) / 2.f;
    // Both lines start from the template's values, so repeated calls do not add up. A canvas 100
    // taller than the layout gives a below of 50: the area grows by 50 and moves down by 25,
    // which, with a centred pivot, holds its top edge in place.
    area->setSizeDelta({areaSizeDelta_.x + besides, areaSizeDelta_.y + below});
    area->setAnchoredPosition({areaPosition_.x, areaPosition_.y - below / 2.f});
    if (Const::d3 && Const::d3->发射器) {
        // x is the launcher's sweep; only its depth follows the screen.
        platform::Vec3 l = Const::d3->发射器->localPosition();
        l.z = launcherDepth(Const::hei);
        Const::d3->发射器->setLocalPosition(l);
    }
}

Popup* Game::pauseFor(const std::string& popup) {
    Popups& popups = *Const::main->popups;
    if (!popups.s.containsKey(popup)) {
        platform::Log::error("木有弹窗：" + popup + "\n");
        return nullptr;
    }
    pause();
    Popup* p = popups.show(popup, 0.5f);
    // A popup opened again while still listed is entered once.
    if (std::find(pausedFor_.begin(), pausedFor_.end(), p) == pausedFor_.end()) pausedFor_.push_back(p);
    return p;
}

void Game::pause() {
    // Two clocks have to stop: the private one by leaving the global list, and the platform's
    // through the time scale.
    if (Const::enterFrames) Const::enterFrames->clear(stepAction());
    platform::Time::timeScale = 0.f;
    if (Const::d3) Const::d3->saveItems();
}

void Game::resume() {
    const Popups* popups = Const::main ? Const::main->popups.get() : nullptr;
    // Closed popups are dropped only here, so every popup that paused the game must call resume()
    // when it closes. Without a popup manager all entries count as closed.
    std::erase_if(pausedFor_, [popups](const Popup* p) { return !popups || !popups->isOpen(p); });
    if (!pausedFor_.empty()) return;
    if (Const::enterFrames) Const::enterFrames->add(stepAction());
    platform::Time::timeScale = 1.f;
}

bool Game::running() { return Const::enterFrames && Const::enterFrames->contains(stepAction()); }

void Game::step() {
    delays->step(Main::kStep);
    enterFrames->step();
    tweens->step(Main::kStep);
}
