/*
 * Keeps the open dialogs in a stack whose last entry is the top one. The top dialog's node sits
 * under container2, whose group fades it in and out; closed and covered dialogs wait under
 * container1, the covered ones made transparent through their own groups. Opening and hiding
 * change the stack at once and animate afterwards, with the disable node active until the dialog's
 * y tween completes. The alert and confirm calls open their dialog through show and then fill in
 * its texts and callback.
 */
#include "ui/popups.h"

#include <algorithm>
#include <stdexcept>

#include "context/const.h"
#include "data/refl.h"
#include "platform/core/log.h"
#include "runtime/eases.h"
#include "runtime/tweens.h"
#include "ui/ui_nodes.h"
#include "text/txt.h"
#include "ui/alert.h"
#include "ui/btn.h"
#include "ui/confirm.h"

using platform::NodePtr;

namespace {
constexpr float kBlackAlpha = 0.4f;  // the backdrop dims the page to 40 %
constexpr float kDrop = -100.f;      // how far below its place a dialog rises from


// A button without a "label" child, or whose label has no Txt, keeps its caption and the miss is
// logged; a null button is ignored.
void setLabel(Btn* btn, const std::string& label) {
    if (!btn) return;
    NodePtr l = btn->container->find("label");
    Txt* t = l ? l->getComponent<Txt>() : nullptr;
    if (t) t->text(label);
    else platform::Log::error("木有按钮文字：" + btn->container->name() + "\n");
}
}  // namespace

Popups::Popups(const NodePtr& _popups, std::string_view module) {
    container1 = ui_nodes::required(_popups, "container1");
    black = ui_nodes::required(_popups, "black");
    black->setActive(false);
    container2 = ui_nodes::required(_popups, "container2");
    container2CanvasGroup = container2->getComponent<platform::CanvasGroup>();
    if (!container2CanvasGroup) throw std::runtime_error("popups: container2 has no CanvasGroup");
    disable = ui_nodes::required(_popups, "disable");
    disable->setActive(false);
    for (const TypeInfo* t : Refl::GetTypes(Popup::staticType(), module)) {
        if (t->isAbstract || !t->factory) continue;
        // A dialog that cannot be built is reported and left out; the others are built.
        try {
            auto p = std::dynamic_pointer_cast<Popup>(t->factory());
            // Set before init, so the dialog's _init can already reach its stack.
            p->popups = this;
            s.set(t->fullName, p);
            p->init(container1);
            // Checked after init, which creates the container. Without this group fadeDialog would
            // skip the dialog, and it would stay visible while covered.
            if (!p->container->getComponent<platform::CanvasGroup>())
                p->container->addComponent<platform::CanvasGroup>();
        } catch (const std::exception& ex) {
            s.remove(t->fullName);
            platform::Log::error("弹窗创建失败：" + t->fullName + "：" + ex.what() + "\n");
        }
    }
}

Popup* Popups::getPopup(const std::string& type) { return s.at(type).get(); }

bool Popups::isOpen(const Popup* p) const { return std::find(stack.begin(), stack.end(), p) != stack.end(); }

platform::CanvasGroup* Popups::coverGroup(const Popup& p) {
    return p.container ? p.container->getComponent<platform::CanvasGroup>() : nullptr;
}

namespace {
// Fades a dialog's own group to `alpha` over `s` seconds (0: at once).
void fadeDialog(const Popup* p, float s, float alpha) {
    platform::CanvasGroup* g = p ? Popups::coverGroup(*p) : nullptr;
    if (!g) return;
    Const::tweens->clear(g);
    if (s > 0) Const::tweens->to(g, s, "alpha", alpha);
    else g->alpha = alpha;
}
}  // namespace

Popup* Popups::show(const std::string& type, float s) {
    Popup* p = getPopup(type);  // an unknown dialog fails before anything moves
    Popup* covered = stack.empty() ? nullptr : stack.back();
    // The old top leaves container2 before the new one enters, so the fade of container2's group
    // does not touch it.
    if (covered) covered->container->setParent(container1, true);
    p->container->setParent(container2, true);
    // With [A, B] open, showing A gives [B, A]: B goes to alpha 0 and A to 1 at once, without
    // _show, tweens or the blocker. An entry is moved, not added twice.
    if (auto it = std::find(stack.begin(), stack.end(), p); it != stack.end()) {
        // Open but covered: raise it at once.
        stack.erase(it);
        stack.push_back(p);
        // When the dialog asked for is already on top, covered is p itself and must not be made
        // transparent.
        if (covered != p) fadeDialog(covered, 0.f, 0.f);
        fadeDialog(p, 0.f, 1.f);
        return p;
    }
    disable->setActive(true);
    stack.push_back(p);
    fadeDialog(covered, s, 0.f);
    // Its own group may still be at 0 if it was hidden while covered; the fade in is done by
    // container2's group.
    fadeDialog(p, 0.f, 1.f);
    // The backdrop is faded in for the first dialog only; later ones share it.
    if (stack.size() == 1) {
        black->setActive(true);
        Const::tweens->clear(black);
        Const::tweens->fromTo(black, s, "alpha", 0.f, kBlackAlpha);
    }
    p->_show();
    Const::tweens->clear(container2CanvasGroup);
    Const::tweens->fromTo(container2CanvasGroup, s, "alpha", 0.f, 1.f);
    Const::tweens->clear(p->container);
    Const::tweens->fromTo(
        p->container, s, "y", kDrop, 0.f,
        [this, p] {
            p->_showComplete();
            disable->setActive(false);
        },
        Eases::BackOut);
    return p;
}

void Popups::hide(const std::string& type, float s) {
    Popup* p = getPopup(type);
    auto it = std::find(stack.begin(), stack.end(), p);
    // A dialog that is not open is left alone, so a second hide during the closing animation does
    // nothing and onHide is not run twice.
    if (it == stack.end()) return;
    disable->setActive(true);
    // Removed before the animation, so isOpen is already false while the dialog sinks.
    stack.erase(it);
    if (stack.empty()) {
        Const::tweens->clear(black);
        Const::tweens->to(black, s, "alpha", 0.f, [this] { black->setActive(false); });
    } else {
        fadeDialog(stack.back(), s, 1.f);  // the dialog below comes back as this one sinks
    }
    p->_hide();
    Const::tweens->clear(container2CanvasGroup);
    Const::tweens->to(container2CanvasGroup, s, "alpha", 0.f);
    Const::tweens->clear(p->container);
    Const::tweens->to(
        p->container, s, "y", kDrop,
        [this, p] {
            p->_hideComplete();
            p->container->setParent(container1, true);
            disable->setActive(false);
            // The dialog below moves up only now: under container2 earlier, it would have faded
            // out with the closing one. For the same reason the group's alpha is put back to 1
            // right after.
            if (!stack.empty()) stack.back()->container->setParent(container2, true);
            Const::tweens->clear(container2CanvasGroup);
            container2CanvasGroup->alpha = 1.f;
            // Last, so that an action that opens another dialog finds the stack settled.
            if (p->onHide) {
                // Emptied before the call, so an onHide that the action sets for a later opening
                // is kept.
                const std::function<void()> f = std::move(p->onHide);
                p->onHide = nullptr;
                f();
            }
        },
        Eases::BackIn);
}

Alert* Popups::alert(const std::string& msg, std::function<void()> callback, const std::string& okLabel) {
    // If the alert is already open, show only raises it, and the new text and callback replace the
    // old ones; the earlier callback is dropped without being run.
    Alert* a = show<Alert>(kShowDuration);
    if (a->txt) a->txt->text(msg);
    a->callback = std::move(callback);
    setLabel(a->ok.get(), okLabel);
    return a;
}

Confirm* Popups::confirm(const std::string& msg, std::function<void(bool)> callback, const std::string& okLabel,
                         const std::string& cancelLabel) {
    Confirm* c = show<Confirm>(kShowDuration);
    if (c->txt) c->txt->text(msg);
    c->callback = std::move(callback);
    setLabel(c->ok.get(), okLabel);
    setLabel(c->cancel.get(), cancelLabel);
    return c;
}
