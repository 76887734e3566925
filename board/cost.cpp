/*
 * Hooks a per-frame money check onto the container's node and unhooks it on destruction; set()
 * only stores and draws the price, which the next check reads.
 */
#include "board/cost.h"

#include "data/utils.h"
#include "framework/updater.h"
#include "runtime/atlas.h"
#include "text/txt.h"
#include "ui/ui_nodes.h"

// The lookups use container, declared first in the class, because _container has already been
// moved from.
Cost::Cost(platform::NodePtr _container, Btn* btn)
    : container(std::move(_container)),
      icon(ui_nodes::component<platform::Image>(container, "icon")),
      txt(ui_nodes::component<Txt>(container, "txt")),
      moneyCheck(txt, btn) {
    auto* u = container->addComponent<Updater>();
    u->onUpdate = [this] { moneyCheck.check(costName, costNum); };
    updater_ = std::static_pointer_cast<Updater>(u->shared_from_this());
}

Cost::~Cost() {
    // The node may outlive this price display.
    if (auto u = updater_.lock()) u->onUpdate = nullptr;
}

void Cost::set(const std::string& _costName, int32_t _costNum) {
    costName = _costName;
    costNum = _costNum;
    // The currency's name doubles as its sprite name in the ui atlas.
    Atlas::setSp(icon, "ui", costName, true);
    txt->text(Utils::formatMoney(costNum, true));
}
