#pragma once
// WujiangItem: one card of the generals collection: the rank frame, the
// portrait, the small kingdom emblem and the name, under a dark cover ("black")
// while the general is not recruited. A click opens the general's details.
#include <functional>
#include <memory>

#include "data/table_records.h"
#include "platform/scene/node.h"

class WujiangItem {
public:
    // `container` is a card made from the template "WujiangItem".
    WujiangItem(platform::NodePtr container, std::shared_ptr<WujiangData> wujiangData,
                std::function<void(WujiangItem&)> onClick);
    ~WujiangItem();
    WujiangItem(const WujiangItem&) = delete;
    WujiangItem& operator=(const WujiangItem&) = delete;

    platform::NodePtr container;
    std::shared_ptr<WujiangData> data;

    // Destroys the card's node.
    void clear();

private:
    void press(float scale);
};
