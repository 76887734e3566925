#pragma once
// ItemInfos: the rules of the prize items. Opened from the game page, which
// pauses itself first; closing resumes the game.
#include <memory>
#include <vector>

#include "ui/popup.h"

class Btn;
class ItemInfoItem;

class ItemInfos : public Popup {
    SG_REFLECT(ItemInfos, Popup)

public:
    ItemInfos();
    ~ItemInfos() override;

    std::vector<std::unique_ptr<ItemInfoItem>> items;

    void _init() override;

private:
    std::unique_ptr<Btn> close_;
};
