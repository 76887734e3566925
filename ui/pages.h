#pragma once
// Pages: the navigator of the full-screen pages. Exactly one page is current;
// showing another slides the old one out and the new one in horizontally, with
// an input blocker up until the new page has arrived. Every concrete page class
// registered with Refl gets one instance when the navigator is built.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/dict.h"
#include "platform/scene/node.h"
#include "ui/dir.h"
#include "ui/page.h"

class Pages {
public:
    static constexpr float kDuration = 0.4f;

    // Builds every page class registered in `module` (the game's own by
    // default), in registration order, under "container" of the pages root.
    explicit Pages(const platform::NodePtr& _pages, std::string_view module = refl::kAppModule);

    platform::NodePtr container;
    // Full-screen blocker that swallows input while a transition runs.
    platform::NodePtr disable;
    // The single instance of each page class, by class name.
    Dict<std::string, std::shared_ptr<Page>> s;
    // The page classes that could not be built, with the reason.
    Dict<std::string, std::string> failures;
    Page* currPage = nullptr;

    // The instance of a page class; a name that is no page fails with the
    // dictionary's missing-key error.
    Page* getPage(const std::string& type);
    // The transition: the old page slides to -(dir x its slide distance), the new
    // one from dir x its slide distance to 0, over `s` seconds with ExpoInOut.
    // Returns the new page.
    Page* show(const std::string& type, Dir dir, float s, std::function<void()> onShowComplete);

    // How far a page slides to be off the screen whole: maxWid, or more where the
    // canvas or the page's backdrop is wider.
    static float slideDistance(const Page& page);

    template <class TPage>
    TPage* getPage() {
        return static_cast<TPage*>(getPage(TPage::staticType().fullName));
    }
    template <class TPage>
    TPage* show(Dir dir, std::function<void()> onShowComplete = {}) {
        return static_cast<TPage*>(show(TPage::staticType().fullName, dir, kDuration, std::move(onShowComplete)));
    }
    template <class TPage>
    TPage* show(Dir dir, float s) {
        return static_cast<TPage*>(show(TPage::staticType().fullName, dir, s, {}));
    }
};
