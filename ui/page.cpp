/*
 * Fits a page to the screen for as long as it is shown: showing lays it out once and subscribes
 * resize, and the end of hiding unsubscribes it.
 */
#include "ui/page.h"

#include <algorithm>

#include "context/const.h"
#include "platform/core/action.h"
#include "runtime/screen_size.h"

void Page::_init() {
    backdrop = container ? container->find("bg") : nullptr;
    if (backdrop) backdropSize_ = backdrop->sizeDelta();
}

void Page::_show() {
    resize();
    ScreenSize::on(platform::Action::bind(this, &Page::resize));
    BasePage::_show();
}

void Page::_hideComplete() {
    ScreenSize::off(platform::Action::bind(this, &Page::resize));
    BasePage::_hideComplete();
}

void Page::resize() {
    if (container) container->setSize({static_cast<float>(Const::wid), static_cast<float>(Const::hei)});
    if (backdrop && backdropSize_.x > 0 && backdropSize_.y > 0) {
        // The larger ratio covers both axes and the 1 prevents shrinking: a 1000 x 2000 backdrop
        // on a 1200 x 2100 canvas gets max(1, 1.2, 1.05) = 1.2, so 1200 x 2400.
        const float s = std::max({1.f, static_cast<float>(Const::canvasWid) / backdropSize_.x,
                                  static_cast<float>(Const::canvasHei) / backdropSize_.y});
        // Scaled from the stored template size, so repeated calls do not compound.
        backdrop->setSizeDelta(backdropSize_ * s);
    }
}

float Page::drawnWidth() const {
    float w = container ? container->size().x : 0.f;
    if (backdrop) w = std::max(w, backdrop->size().x);
    return w;
}
