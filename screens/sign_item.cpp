#include "screens/sign_item.h"

#include <string>

#include "platform/scene/image.h"
#include "runtime/atlas.h"
#include "text/txt.h"
#include "ui/btn.h"
#include "ui/ui_nodes.h"

SignItem::SignItem(platform::NodePtr _container, int32_t _index, std::shared_ptr<SignData> _data,
                   std::function<void(SignItem&)> onClick)
    : container(std::move(_container)), index(_index), data(std::move(_data)) {
    reach = ui_nodes::required(container, "reach");
    yilingqu = ui_nodes::required(container, "yilingqu");
    const std::string day = "第" + std::to_string(index + 1) + "天";
    ui_nodes::component<Txt>(container, "day")->text(day);
    ui_nodes::component<Txt>(reach, "day")->text(day);
    Atlas::setSp(ui_nodes::component<platform::Image>(container, "icon"), "icons", data->Icon, true);
    // The amount is the card's own addition to the picture: players compare days by it.
    if (platform::NodePtr coins = container->find("coins"))
        if (auto* t = coins->getComponent<Txt>()) t->text("x" + std::to_string(data->Coins));
    // The button plays the click when released and gives the press feedback.
    btn_ = std::make_unique<Btn>(container, [this, onClick = std::move(onClick)] {
        if (onClick) onClick(*this);
    });
}

SignItem::~SignItem() = default;
