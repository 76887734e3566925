/*
 * Keeps a chest's number and its picture in step: both change together in set(), which ran() calls
 * with a random amount.
 */
#include "screens/choujiang_chest.h"

#include <string>

#include "data/datas_manager.h"
#include "platform/core/random.h"
#include "platform/scene/image.h"
#include "runtime/atlas.h"
#include "ui/ui_nodes.h"

ChoujiangChest::ChoujiangChest(platform::NodePtr _container) : container(std::move(_container)) {
    txt = ui_nodes::component<platform::Image>(container, "txt");
}

void ChoujiangChest::set(int32_t _num) {
    num = _num;
    Atlas::setSp(txt, "chestNums", std::to_string(num), true);
}

void ChoujiangChest::ran() {
    const auto& amounts = DatasManager::积分抽奖范围;
    // With no amounts the chest keeps its earlier number, 0 if it never had one.
    if (amounts.empty()) return;
    set(amounts[static_cast<size_t>(platform::Random::range(0, static_cast<int>(amounts.size())))]);
}
