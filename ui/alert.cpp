/*
 * Wires the message dialog's single button to close it and then report the press.
 */
#include "ui/alert.h"

#include "text/txt.h"
#include "ui/btn.h"
#include "ui/ui_nodes.h"

Alert::Alert() = default;
Alert::~Alert() = default;

void Alert::_init() {
    moneysUp = false;
    txt = ui_nodes::component<Txt>(container, "txt");
    ok = std::make_unique<Btn>(ui_nodes::required(container, "ok"), [this] {
        hide();
        if (callback) {
            // Emptied before the call, so a callback that opens this alert again keeps its new
            // callback.
            const std::function<void()> f = std::move(callback);
            callback = nullptr;
            f();
        }
    });
}
