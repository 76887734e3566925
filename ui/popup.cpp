/*
 * Sets the currency bar's layer when a dialog is shown and passes a close request to the owning
 * stack.
 */
#include "ui/popup.h"

#include "ui/moneys_layer.h"
#include "ui/popups.h"

void Popup::_show() {
    BasePage::_show();
    if (popups && popups->moneys) {
        if (moneysUp) popups->moneys->up();
        else popups->moneys->down();
    }
}

void Popup::hide() {
    if (popups) popups->hide(className(), Popups::kHideDuration);
}
