#include "runtime/atlas.h"

#include "context/const.h"
#include "platform/core/log.h"

const std::vector<Atlas::Group>& Atlas::groups() {
    static const std::vector<Group> g = {{"ui", "Texture/part1/ui"},
                                         {"icons", "Texture/part1/icons"},
                                         {"wujiangIcons", "Texture/part1/wujiangIcons"},
                                         {"chestNums", "Texture/part1/chestNums"},
                                         {"cards", "Texture/cards"}};
    return g;
}

void Atlas::add(const std::string& groupName, const std::vector<std::shared_ptr<platform::Sprite>>& sps) {
    Dict<std::string, std::shared_ptr<platform::Sprite>> group;
    for (const auto& sp : sps)
        if (sp) group.set(sp->name, sp);
    s.set(groupName, std::move(group));
}

std::shared_ptr<platform::Sprite> Atlas::setSp(platform::Image* img, const std::string& groupName,
                                               const std::string& spName, bool rawSize) {
    const std::shared_ptr<platform::Sprite>& sp = s.at(groupName).at(spName);
    if (!img) {
        platform::Log::error("setSp 木有图片：" + spName + "\n");
        return sp;
    }
    img->sprite = sp;
    // The sprite's own size: its pixels, at the art's pixels per unit (art drawn at 2x
    // shows at half its pixel size).
    if (rawSize && img->node()) img->node()->setSize(sp->nativeSize());
    return sp;
}

platform::NodePtr Atlas::getGo(const platform::NodePtr& container, const std::string& groupName,
                               const std::string& spName) {
    s.at(groupName).at(spName);  // a missing sprite fails before any node is made
    platform::NodePtr n = platform::Node::createUI(spName, nullptr);
    n->setLayer(Const::layer_UI);
    auto* img = n->addComponent<platform::Image>();
    // Made in code for an effect (an icon in flight): it never takes a press meant
    // for the button it happens to pass over, even when a pause holds it there.
    img->raycastTarget = false;
    n->setParent(container, true);
    // The world position is kept; the scale is the node's own, so the sprite shows
    // at its pixel size in canvas units whatever the canvas's scale on this screen.
    n->setLocalScale({1, 1, 1});
    setSp(img, groupName, spName, true);
    return n;
}
