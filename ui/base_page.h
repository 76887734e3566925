#pragma once
// BasePage: the common base of pages and popups. init() builds the UI node from
// the template named after the class and then runs the _init hook; the other
// hooks are called by the page navigator and the popup stack as the page is
// shown and hidden.
//
// Page and popup classes are described for reflection (SG_REFLECT) and
// registered with Refl::add at start-up; the navigator and the stack build one
// instance of every registered concrete class derived from Page or Popup, in
// registration order.
#include <string>

#include "data/refl_macros.h"
#include "platform/scene/node.h"

class BasePage : public Object {
    SG_REFLECT_ABSTRACT(BasePage, Object)

public:
    // The UI node built for this page from its template.
    platform::NodePtr container;

    // The class's own name, which is also the name of its template ("Menu").
    const std::string& className() const { return typeInfo().fullName; }

    // Instantiates the template of the class's name under `_container`, inactive,
    // then calls _init(). Throws when there is no such template (the template
    // registry has logged "木有预制体：" + name).
    void init(const platform::NodePtr& _container);

    // Hooks, in slot order.
    virtual void _init() {}
    // The base activates the page's node.
    virtual void _show();
    virtual void _showComplete() {}
    virtual void _hide() {}
    // The base deactivates the page's node.
    virtual void _hideComplete();
};
