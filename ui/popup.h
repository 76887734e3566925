#pragma once
// Popup: the base of every dialog. Popups (the stack) builds one instance per
// class and shows it over the current page.
#include <functional>

#include "ui/base_page.h"

class Btn;
class Popups;

class Popup : public BasePage {
    SG_REFLECT_ABSTRACT(Popup, BasePage)

public:
    // Whether the currency bar is drawn above this dialog while it is shown;
    // a dialog that wants it sets it in its _init.
    bool moneysUp = false;
    // Run once when the dialog has finished hiding (after _hideComplete), then
    // cleared; whoever opens the dialog may set it (the game sets it to resume
    // play).
    std::function<void()> onHide;
    // The stack that owns this dialog.
    Popups* popups = nullptr;
    // The button that closes the dialog (its cross, or the one that leaves it),
    // which the back key presses on a desktop; none where the dialog must be
    // answered. Set by the dialog's _init.
    Btn* closeButton = nullptr;

    void _init() override {}
    // Activates the node, then raises the currency bar above the dialog when
    // moneysUp is set and lowers it otherwise.
    void _show() override;
    // Closes this dialog through its stack (0.3 s).
    void hide();
};
