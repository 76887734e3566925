/*
 * Gathers the slot icons once, then switches them by the saved gem count.
 */
#include "board/gem_bar.h"

#include "context/const.h"
#include "data/user_storage.h"
#include "ui/ui_nodes.h"

GemBar::GemBar(const platform::NodePtr& container) {
    const platform::NodePtr slots = ui_nodes::required(container, "gems");
    for (const platform::NodePtr& slot : slots->children()) gems.push_back(ui_nodes::required(slot, "icon"));
}

void GemBar::refresh() {
    const int32_t lit = Const::userStorage ? Const::userStorage->gems : 0;
    // A count of 2 lights icons 0 and 1; a negative count lights none.
    for (size_t i = 0; i < gems.size(); ++i) gems[i]->setActive(static_cast<int32_t>(i) < lit);
}
