/*
 * Pairs the child nodes of "items" with rows of the item table once, in _init, and resumes the
 * game when the close button is pressed.
 */
#include "screens/item_infos.h"

#include <string>

#include "board/game.h"
#include "context/const.h"
#include "data/datas_manager.h"
#include "platform/core/log.h"
#include "screens/item_info_item.h"
#include "ui/btn.h"
#include "ui/ui_nodes.h"

ItemInfos::ItemInfos() = default;
ItemInfos::~ItemInfos() = default;

void ItemInfos::_init() {
    Popup::_init();
    moneysUp = false;
    // The first entry stands for every chest; the table's second and third rows
    // (the other chests) are not listed.
    const auto& rows = DatasManager::ItemDatas;
    const auto& children = ui_nodes::required(container, "items")->children();
    for (size_t i = 0; i < children.size(); ++i) {
        // Child 0 takes row 0, child 1 takes row 3, child 2 row 4 and so on. A child whose row
        // lies past the end of the table is logged and hidden, and gets no entry in items.
        const size_t row = i == 0 ? 0 : i + 2;
        if (row >= rows.size()) {
            platform::Log::error("道具规则多于道具表：" + children[i]->name() + "\n");
            children[i]->setActive(false);
            continue;
        }
        const std::string name = i == 0 ? "宝箱" : rows[row]->Name;
        items.push_back(std::make_unique<ItemInfoItem>(children[i], name, *rows[row]));
    }
    close_ = std::make_unique<Btn>(ui_nodes::required(container, "close"), [this] {
        hide();
        Const::game->resume();
    });
    closeButton = close_.get();
}
