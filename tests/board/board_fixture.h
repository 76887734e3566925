#pragma once
// The game headless with the board on screen: the game page shown at once, the
// board built from the save as the start-up left it (or as a test sets it), and
// helpers to hold a finger on the play area, count what is on the board and
// run the game's own clock.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/d3.h"
#include "board/game.h"
#include "board/role.h"
#include "data/datas_manager.h"
#include "data/user_storage.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "tests/game/game_fixture.h"
#include "ui/pages.h"
#include "ui/popups.h"

namespace board_test {

using platform::NodePtr;
using platform::Vec3;

constexpr const char* kArea = "Canvas/container/pages/container/Game/area";

struct BoardTest : game_test::GameTest {
    D3* d3() const { return Const::d3; }
    Game* game() const { return Const::game; }

    // Shows the game page at once; `layout` replaces the board the save holds
    // (an empty one for a bare board), and the line-up is left to the game.
    void showGame() {
        // The start-up ends on the menu; the player then enters the game.
        for (int i = 0; i < 600 && !(main->pages->currPage && main->pages->currPage->className() == "Menu"); ++i)
            frames(1);
        frames(30);
        main->pages->show("Game", Dir::None, 0.f, {});
        frames(1);
        ASSERT_EQ(main->pages->currPage, game());
        ASSERT_TRUE(d3()->items.has_value());
    }
    void showBareGame() {
        userStorage->_items.emplace();
        showGame();
    }
    size_t itemCount(const std::string& kind = {}) const {
        size_t n = 0;
        for (const auto& rb : *d3()->items)
            if (alive(rb->node()) && (kind.empty() || rb->node()->name() == kind)) ++n;
        return n;
    }
    std::vector<NodePtr> itemNodes(const std::string& kind = {}) const {
        std::vector<NodePtr> out;
        for (const auto& rb : *d3()->items)
            if (alive(rb->node()) && (kind.empty() || rb->node()->name() == kind)) out.push_back(rb->node()->ptr());
        return out;
    }
    // A finger on the play area from the next frame on, lifted `frameCount` frames later.
    void hold(int frameCount) {
        input.down(frame(), kArea);
        input.up(frame() + frameCount, kArea);
    }
    bool giftOpen() const {
        Popup* gift = main->popups->getPopup("Gift");
        return main->popups->isOpen(gift);
    }
    Role* role(size_t i) const { return (*d3()->roles)[i].get(); }
};

}  // namespace board_test
