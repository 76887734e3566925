#pragma once
// Alert: a message with one button. Opened through Popups::alert; the button
// closes it and runs the callback at most once per opening.
#include <functional>
#include <memory>

#include "ui/popup.h"

class Btn;
class Txt;

class Alert : public Popup {
    SG_REFLECT(Alert, Popup)

public:
    Alert();
    ~Alert() override;

    Txt* txt = nullptr;
    std::unique_ptr<Btn> ok;
    std::function<void()> callback;

    void _init() override;
};
