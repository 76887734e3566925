#pragma once
// Collect: the generals collection. A scrolling grid of every general of the
// table, four cards to a row 140 units apart, recruited ones uncovered; below
// it the number of recruited generals with the player's power and one counter
// per rank colour. A click on a card opens its details (WujiangDetails).
#include <memory>
#include <vector>

#include "platform/core/action.h"
#include "platform/input/scroll_rect.h"
#include "screens/wujiang_item.h"
#include "ui/popup.h"

class Btn;
class Txt;

class Collect : public Popup {
    SG_REFLECT(Collect, Popup)

public:
    static constexpr float kCell = 140;  // grid pitch, both ways
    static constexpr int kColumns = 4;

    Collect();
    ~Collect() override;

    platform::ScrollRect* scrollRect = nullptr;
    platform::NodePtr scrollRectContent;
    std::vector<std::unique_ptr<WujiangItem>> wujiangItems;
    Txt* info = nullptr;
    std::vector<Txt*> nums;  // the colour counters, red first

    void _init() override;
    void _show() override;
    void _hideComplete() override;
    // Rebuilds every card and the counters and recomputes the player's power.
    void refresh();
    // Fills the safe area's height.
    void resize();

private:
    void onCardClick(WujiangItem& card);

    std::unique_ptr<Btn> back_;
    platform::Action resizeAction_;
};
