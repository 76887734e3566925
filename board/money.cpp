/*
 * Binds a counter to its icon and text; a change to value shows only once refresh() is called.
 */
#include "board/money.h"

#include "data/utils.h"
#include "text/txt.h"
#include "ui/ui_nodes.h"

Money::Money(platform::NodePtr _container, std::string _itemName)
    : container(std::move(_container)), itemName(std::move(_itemName)) {
    // Reads the member, as the parameter has been moved from.
    icon = ui_nodes::required(container, "icon");
    txt = ui_nodes::component<Txt>(container, "txt");
}

void Money::refresh() { txt->text(Utils::formatMoney(value, false)); }
