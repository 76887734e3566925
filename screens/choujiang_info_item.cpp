/*
 * Writes one lottery amount into the text of an existing node while being constructed.
 */
#include "screens/choujiang_info_item.h"

#include <string>

#include "text/txt.h"
#include "ui/ui_nodes.h"

ChoujiangInfoItem::ChoujiangInfoItem(platform::NodePtr _container, int32_t num) : container(std::move(_container)) {
    ui_nodes::component<Txt>(container, "txt")->text(std::to_string(num));
}
