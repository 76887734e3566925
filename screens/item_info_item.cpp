/*
 * Fills one rules entry from a name and a table record. The name serves as both picture key and
 * label, and comes from the caller because it can differ from the record's own.
 */
#include "screens/item_info_item.h"

#include "data/table_records.h"
#include "platform/scene/image.h"
#include "runtime/atlas.h"
#include "text/txt.h"
#include "ui/ui_nodes.h"

ItemInfoItem::ItemInfoItem(platform::NodePtr _container, const std::string& name, const ItemData& itemData)
    : container(std::move(_container)) {
    Atlas::setSp(ui_nodes::component<platform::Image>(container, "icon"), "icons", name, true);
    ui_nodes::component<Txt>(container, "nameTxt")->text(name);
    ui_nodes::component<Txt>(container, "info")->text(itemData.Desc);
}
