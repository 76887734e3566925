#pragma once
// Popups: the dialogs as a stack over the current page. The top dialog sits on
// its own layer ("container2") above a dimming backdrop ("black"); the dialogs
// below wait on the lower layer ("container1"). Opening fades the top layer in
// and lifts the dialog with BackOut; closing fades it out and sinks it with
// BackIn. An input blocker ("disable") is up while either animation runs. A
// covered dialog fades out while another opens over it and back in as that one
// closes, so that one dialog (one title, one close button) is seen at a time.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/dict.h"
#include "platform/scene/canvas.h"
#include "platform/scene/node.h"
#include "ui/popup.h"

class Alert;
class Confirm;
class MoneysLayer;

class Popups {
public:
    static constexpr float kShowDuration = 0.5f;
    static constexpr float kHideDuration = 0.3f;

    // Builds every popup class registered in `module` (the game's own by
    // default), in registration order, inactive, under "container1".
    explicit Popups(const platform::NodePtr& _popups, std::string_view module = refl::kAppModule);

    platform::NodePtr container1;
    platform::NodePtr black;
    platform::NodePtr container2;
    platform::CanvasGroup* container2CanvasGroup = nullptr;
    platform::NodePtr disable;
    // The single instance of each popup class, by class name.
    Dict<std::string, std::shared_ptr<Popup>> s;
    // The open dialogs, bottom first.
    std::vector<Popup*> stack;
    // The currency bar, raised above dialogs that ask for it (set by the shell).
    MoneysLayer* moneys = nullptr;

    // The instance of a dialog class; a name that is no popup fails with the
    // dictionary's missing-key error.
    Popup* getPopup(const std::string& type);
    // Opens a dialog, or raises it at once when it is open already.
    Popup* show(const std::string& type, float s = kShowDuration);
    // Closes an open dialog; nothing happens when it is not open.
    void hide(const std::string& type, float s = kHideDuration);
    bool isOpen(const Popup* p) const;
    // The group that fades a dialog out while it is covered.
    static platform::CanvasGroup* coverGroup(const Popup& p);

    template <class TPopup>
    TPopup* getPopup() {
        return static_cast<TPopup*>(getPopup(TPopup::staticType().fullName));
    }
    template <class TPopup>
    TPopup* show(float s = kShowDuration) {
        return static_cast<TPopup*>(show(TPopup::staticType().fullName, s));
    }
    template <class TPopup>
    void hide(float s = kHideDuration) {
        hide(TPopup::staticType().fullName, s);
    }

    // A message with one button; `callback` runs once when it is pressed.
    Alert* alert(const std::string& msg, std::function<void()> callback = {}, const std::string& okLabel = "确定");
    // A question with two buttons; `callback` gets true for ok, false for cancel.
    Confirm* confirm(const std::string& msg, std::function<void(bool)> callback = {},
                     const std::string& okLabel = "确定", const std::string& cancelLabel = "取消");
};
