#include "screens/wujiang_item.h"

#include "platform/scene/image.h"
#include "runtime/atlas.h"
#include "runtime/sounds.h"
#include "runtime/tweens.h"
#include "screens/wujiang_owned.h"
#include "text/txt.h"
#include "ui/pointer_handler.h"
#include "ui/ui_nodes.h"

namespace {
constexpr float kPressed = 0.94f;  // a pressed card sinks a little
}

WujiangItem::WujiangItem(platform::NodePtr _container, std::shared_ptr<WujiangData> wujiangData,
                         std::function<void(WujiangItem&)> onClick)
    : container(std::move(_container)), data(std::move(wujiangData)) {
    const WujiangData& d = *data;
    Atlas::setSp(container->getComponent<platform::Image>(), "icons", dictKeyText(d.color), true);
    Atlas::setSp(ui_nodes::component<platform::Image>(container, "icon"), "wujiangIcons", d.Name, true);
    const std::string smallEmblem = "小" + d.guojia;
    Atlas::setSp(ui_nodes::component<platform::Image>(container, "guojia"), "icons", smallEmblem, true);
    ui_nodes::component<Txt>(container, "nameTxt/txt")->text(d.Name);
    ui_nodes::required(container, "black")->setActive(!wujiangOwned(d.ID));
    // Cards sit in a scroll view: the click sound waits for a click, so that a
    // drag that starts on a card stays silent.
    auto* handler = container->addComponent<PointerHandler>();
    handler->onPointerDown = [this] { press(kPressed); };
    handler->onPointerUp = [this] { press(1.f); };
    handler->onClick = [this, onClick = std::move(onClick)] {
        Sounds::playFX("点击");
        if (onClick) onClick(*this);
    };
}

WujiangItem::~WujiangItem() { clear(); }

void WujiangItem::press(float scale) {
    if (!Const::tweens || !container) return;
    Const::tweens->clear(container);
    Const::tweens->to(container, 0.1f, "scaleX", scale, "scaleY", scale, {}, Eases::QuadOut);
}

void WujiangItem::clear() {
    if (!container) return;
    if (Const::tweens) Const::tweens->clear(container);
    // The handler's callbacks point at this card, which may outlive the node.
    if (auto* handler = container->getComponent<PointerHandler>()) {
        handler->onPointerDown = nullptr;
        handler->onPointerUp = nullptr;
        handler->onClick = nullptr;
    }
    container->destroy();
    container = nullptr;
}
