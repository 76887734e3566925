#pragma once
// Choujiang: the points lottery. A reel of chests, each showing a prize drawn
// from the lottery's amounts, scrolls upwards for eight seconds and stops; the
// chest in the window is the prize, collected in ChoujiangLingqu. There is no
// way out but the prize; closing refreshes the gem bar and resumes the game.
#include <memory>
#include <vector>

#include "platform/scene/node.h"
#include "ui/popup.h"

class ChoujiangChest;
class ChoujiangInfoItem;

class Choujiang : public Popup {
    SG_REFLECT(Choujiang, Popup)

public:
    static constexpr float kSpacing = 200.f;
    static constexpr float kSpinTime = 8.f;
    static constexpr float kSpinDelay = 1.f;
    static constexpr float kSpinDistance = 4998.f;

    Choujiang();
    ~Choujiang() override;

    platform::NodePtr _chests;  // the reel
    std::vector<std::unique_ptr<ChoujiangChest>> chests;  // in reel order, top first
    std::vector<std::unique_ptr<ChoujiangInfoItem>> infoItems;

    void _init() override;
    void _show() override;
    void _hideComplete() override;

    // The chest that stands in the window: position 1 of the reel.
    int32_t prize() const;
    // The program is about to exit with the lottery still open: the prize is
    // paid at once (the chest shown by the prize popup, or, while the reel still
    // turns, the one in the window), so that the gems it cost are not lost.
    static void payUnfinished();

private:
    void spinStep();
    void spinEnd();

    float nextY_ = kSpacing;
};
