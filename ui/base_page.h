#pragma once
// BasePage: the common base of pages and popups. init() builds the UI node from
// the template named after the class and then runs the _init hook; the other
// hooks are called by the page navigator and the popup stack as the page is
// shown and hidden.
#include <string>

#include "platform/scene/node.h"

class BasePage {
public:
    virtual ~BasePage() = default;

    // The UI node built for this page from its template.
    platform::NodePtr container;

    // The class's own name, which is also the name of its template ("Menu").
    const std::string& className() const { return className_; }

    // Instantiates the template of the class's name under `_container`, inactive,
    // then calls _init(). A missing template is logged by the template registry
    // and leaves the page without a node.
    void init(const platform::NodePtr& _container);

    // Hooks, in slot order.
    virtual void _init() {}
    // The base activates the page's node.
    virtual void _show();
    virtual void _showComplete() {}
    virtual void _hide() {}
    // The base deactivates the page's node.
    virtual void _hideComplete();

private:
    friend class ScreenClasses;
    std::string className_;
};
