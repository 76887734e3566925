#pragma once
// The game page in play: the board fixture plus prizes put straight over the
// front edge, and stand-ins for the popups the game opens that the program does
// not have yet (each built from its own template, doing nothing of its own).
#include <string>

#include "board/drum_bar.h"
#include "board/moneys.h"
#include "board/gem_bar.h"
#include "tests/board/board_fixture.h"
#include "ui/btn.h"

namespace play_test {

using board_test::BoardTest;
using platform::NodePtr;

constexpr const char* kGamePage = "Canvas/container/pages/container/Game";

namespace standins {
class Pause : public Popup {
    SG_REFLECT(Pause, Popup)
};
class ItemInfos : public Popup {
    SG_REFLECT(ItemInfos, Popup)
};
class Choujiang : public Popup {
    SG_REFLECT(Choujiang, Popup)
};
}  // namespace standins

struct PlayTest : BoardTest {
    // Makes sure the stack has a popup of that name, as the game asks for it.
    template <class TStandIn>
    void havePopup() {
        Popups& popups = *main->popups;
        const std::string& name = TStandIn::staticType().fullName;
        if (popups.s.containsKey(name)) return;
        auto p = std::make_shared<TStandIn>();
        p->popups = &popups;
        popups.s.set(name, p);
        p->init(popups.container1);
    }
    bool open(const char* popup) {
        return main->popups->s.containsKey(popup) && main->popups->isOpen(main->popups->getPopup(popup));
    }
    // A prize (or coin) of that kind just below the front edge: the next board
    // step collects it.
    NodePtr collect(const std::string& kind) {
        auto rb = d3()->addItem(kind, {0, -3, -7.5f}, {0, 0, 0}, false);
        return rb && rb->node() ? rb->node()->ptr() : nullptr;
    }
    // Runs frames until the condition holds (at most `limit` frames); true if it did.
    template <class Condition>
    bool runUntil(Condition done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    DrumBar& drum() { return *game()->drumBar; }
    float drumValue() const { return userStorage->drum; }
};

}  // namespace play_test
