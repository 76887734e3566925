#include "ui/page.h"

#include "framework/const.h"
#include "platform/core/action.h"
#include "runtime/screen_size.h"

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
}
