#pragma once
// Page: a full-screen page. While shown it takes the logical screen size and
// follows every screen change; its backdrop (the child "bg", when it has one)
// covers the whole canvas, also where the canvas is wider or taller than the
// layout (tablets, the tallest phones).
#include "platform/math/vec.h"
#include "ui/base_page.h"

class Page : public BasePage {
    SG_REFLECT_ABSTRACT(Page, BasePage)

public:
    // Finds the backdrop.
    void _init() override;
    // Lays the page out, registers resize with the screen adaptation, activates.
    void _show() override;
    // Unregisters resize, deactivates.
    void _hideComplete() override;
    // The page's node takes the logical screen size (Const::wid x Const::hei);
    // the backdrop, its proportions kept, grows to cover Const::canvasWid x canvasHei.
    virtual void resize();
    // How wide the page is drawn: its node, or its backdrop when that is wider.
    float drawnWidth() const;

    platform::NodePtr backdrop;

private:
    platform::Vec2 backdropSize_;  // as the template has it
};
