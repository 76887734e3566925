#pragma once
// Page: a full-screen page. While shown it takes the logical screen size and
// follows every screen change.
#include "ui/base_page.h"

class Page : public BasePage {
    SG_REFLECT_ABSTRACT(Page, BasePage)

public:
    void _init() override {}
    // Lays the page out, registers resize with the screen adaptation, activates.
    void _show() override;
    // Unregisters resize, deactivates.
    void _hideComplete() override;
    // The page's node takes the logical screen size (Const::wid x Const::hei).
    virtual void resize();
};
