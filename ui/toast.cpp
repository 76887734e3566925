/*
 * Fits a box to its message, then runs fade-in, float and delayed fade-out together; the end of
 * the fade-out hides the box.
 */
#include "ui/toast.h"

#include <algorithm>

#include "context/const.h"
#include "platform/core/log.h"
#include "runtime/tweens.h"
#include "text/txt.h"

Toast::Toast(platform::NodePtr _container) : bg(std::move(_container)) {
    container = bg->getComponent<platform::CanvasGroup>();
    if (!container) {
        platform::Log::warn("Toast 木有 CanvasGroup：" + bg->path() + "\n");
        container = bg->addComponent<platform::CanvasGroup>();
    }
    if (auto t = bg->find("txt")) txt = t->getComponent<Txt>();
    if (!txt) platform::Log::error("Toast 木有 txt：" + bg->path() + "\n");
    // Read before a message resizes the box, so a short text after a long one shrinks it back.
    minSize = bg->size();
    bg->setActive(false);
}

void Toast::show(const std::string& msg) {
    bg->setActive(true);
    float w = 0, h = 0;
    if (txt) {
        txt->text(msg);
        txt->cal();
        w = txt->textWidth;
        h = txt->textHeight;
    }
    // With a minimum width of 180, a text 200 wide gives 240, while one 100 wide keeps 180.
    bg->setSize({std::max(minSize.x, w + 40), std::max(minSize.y, h + 10)});
    // Without tweens the box stays up, as only the fade-out hides it.
    if (!Const::tweens) return;
    Tweens& tw = *Const::tweens;
    // Drops the previous message's tweens, whose pending fade-out would otherwise hide this one
    // early.
    tw.clear(TweenTarget(container));
    // The fade-out is made first: a fromTo applies its start at once, and the
    // fade-in's start (opacity 0) must be the one that shows.
    tw.fromTo(container, 0.2f, "alpha", 1, 0, [node = bg] { node->setActive(false); }, nullptr, {}, 0.8f);
    tw.fromTo(container, 0.2f, "alpha", 0, 1);
    tw.fromTo(container, 1.f, "y", -50, 50, {}, Eases::ExpoInOut);
}
