/*
 * Closing comes before the callback: a press on either button hides the dialog first and then
 * reports the answer.
 */
#include "ui/confirm.h"

#include "text/txt.h"
#include "ui/btn.h"
#include "ui/ui_nodes.h"

Confirm::Confirm() = default;
Confirm::~Confirm() = default;

void Confirm::_init() {
    moneysUp = false;
    txt = ui_nodes::component<Txt>(container, "txt");
    ok = std::make_unique<Btn>(ui_nodes::required(container, "ok"), [this] { answer(true); });
    cancel = std::make_unique<Btn>(ui_nodes::required(container, "cancel"), [this] { answer(false); });
    closeButton = cancel.get();
}

void Confirm::answer(bool yes) {
    hide();
    if (callback) {
        // Taken out of the field before the call, so a callback that opens this dialog again can
        // store its successor.
        const std::function<void(bool)> f = std::move(callback);
        callback = nullptr;
        f(yes);
    }
}
