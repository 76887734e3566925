/*
 * Builds the registered pages once and moves between them by tweening x. A transition makes the
 * new page current at once, while the old page's hiding and the new page's arrival are completed
 * by the callbacks of their own tweens.
 */
#include "ui/pages.h"

#include <algorithm>
#include <stdexcept>

#include "context/const.h"
#include "data/refl.h"
#include "platform/core/log.h"
#include "runtime/eases.h"
#include "runtime/tweens.h"
#include "ui/ui_nodes.h"

using platform::NodePtr;

Pages::Pages(const NodePtr& _pages, std::string_view module) {
    container = ui_nodes::required(_pages, "container");
    disable = ui_nodes::required(_pages, "disable");
    disable->setActive(false);
    for (const TypeInfo* t : Refl::GetTypes(Page::staticType(), module)) {
        if (t->isAbstract || !t->factory) continue;
        // A page that cannot be built (its template missing or broken) is
        // reported and left out; the other pages are still built.
        try {
            auto p = std::dynamic_pointer_cast<Page>(t->factory());
            s.set(t->fullName, p);
            p->init(container);
        } catch (const std::exception& ex) {
            // The entry was made before init threw, so it is taken out again; getPage then fails
            // for this name as for an unknown one.
            s.remove(t->fullName);
            failures.set(t->fullName, ex.what());
            platform::Log::error("页面创建失败：" + t->fullName + "：" + ex.what() + "\n");
        }
    }
}

Page* Pages::getPage(const std::string& type) { return s.at(type).get(); }

float Pages::slideDistance(const Page& page) {
    // Off the canvas whole: its near edge beyond the canvas's edge.
    const float offCanvas = (static_cast<float>(Const::canvasWid) + page.drawnWidth()) / 2.f;
    // With a canvas 1000 wide and a page drawn 1400 wide, offCanvas is 1200, which wins when
    // maxWid is smaller.
    return std::max(static_cast<float>(Const::maxWid), offCanvas);
}

Page* Pages::show(const std::string& type, Dir dir, float s, std::function<void()> onShowComplete) {
    Page* page = getPage(type);  // an unknown page fails before anything changes
    disable->setActive(true);
    Page* old = currPage;
    currPage = page;
    const float d = static_cast<float>(dir);
    // Showing the current page again only slides it in, as one node cannot leave and enter at
    // once.
    if (old && old != page) {
        old->_hide();
        // Drops a slide still running on this node, so that two tweens do not compete for its x.
        Const::tweens->clear(old->container);
        Const::tweens->to(old->container, s, "x", -(d * slideDistance(*old)), [old] { old->_hideComplete(); },
                          Eases::ExpoInOut);
    }
    page->_show();
    Const::tweens->clear(page->container);
    Const::tweens->fromTo(
        page->container, s, "x", d * slideDistance(*page), 0.f,
        [this, page, done = std::move(onShowComplete)] {
            page->_showComplete();
            disable->setActive(false);
            // Runs last, with the blocker already down, so it may start another transition, which
            // raises the blocker again.
            if (done) done();
        },
        Eases::ExpoInOut);
    return page;
}
