#pragma once
// Loading: the page shown at launch. Its bar fills once, when the pages are
// built at start-up; then the player is logged in through the host bridge, and
// the host's answer runs onComplete once (the start-up sets it to show the menu).
#include <functional>

#include "ui/page.h"

class Txt;

class Loading : public Page {
    SG_REFLECT(Loading, Page)

public:
    static constexpr float kFillTime = 0.5f;

    // Run once, at the first login answer; none once it has run.
    std::function<void()> onComplete;

    void _init() override;
    // Shown: the menu's images are read while the bar fills, so that the menu's
    // first frame does not wait for them.
    void _show() override;

private:
    void login();
    void loginAnswered();

    Txt* status_ = nullptr;
};
