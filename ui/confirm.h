#pragma once
// Confirm: a question with two buttons. Opened through Popups::confirm; either
// button closes it and runs the callback at most once per opening, with true for
// "ok" and false for "cancel".
#include <functional>
#include <memory>

#include "ui/popup.h"

class Btn;
class Txt;

class Confirm : public Popup {
    SG_REFLECT(Confirm, Popup)

public:
    Confirm();
    ~Confirm() override;

    Txt* txt = nullptr;
    std::unique_ptr<Btn> ok;
    std::unique_ptr<Btn> cancel;
    std::function<void(bool)> callback;

    void _init() override;

private:
    void answer(bool yes);
};
