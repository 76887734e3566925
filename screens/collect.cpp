/*
 * Fills a scrolling grid with one card per row of DatasManager::WujiangDatas and sums up the owned
 * generals beneath it. _init looks up the nodes once; each _show then calls refresh, which drops
 * the old cards and builds new ones, so a general recruited in between shows up at the next
 * opening. resize is subscribed to ScreenSize from _show until _hideComplete.
 */
#include "screens/collect.h"

#include <array>
#include <string>

#include "context/const.h"
#include "data/datas_manager.h"
#include "framework/update_power.h"
#include "platform/core/log.h"
#include "runtime/prefabs.h"
#include "runtime/screen_size.h"
#include "screens/wujiang_details.h"
#include "screens/wujiang_owned.h"
#include "text/txt.h"
#include "ui/btn.h"
#include "ui/popups.h"
#include "ui/ui_nodes.h"

Collect::Collect() = default;
Collect::~Collect() = default;

void Collect::_init() {
    moneysUp = true;
    const platform::NodePtr scrollNode = ui_nodes::required(container, "scrollRect");
    scrollRect = ui_nodes::component<platform::ScrollRect>(container, "scrollRect");
    scrollRectContent = ui_nodes::required(scrollNode, "content");
    info = ui_nodes::component<Txt>(container, "bottom/info");
    for (const auto& n : ui_nodes::required(container, "bottom/nums")->children())
        if (auto* t = n->getComponent<Txt>()) nums.push_back(t);
    back_ = std::make_unique<Btn>(ui_nodes::required(container, "bottom/back"), [this] { hide(); });
    closeButton = back_.get();
    // Bound once, so that off in _hideComplete is given the same action as on in _show.
    resizeAction_ = platform::Action::bind(this, &Collect::resize);
}

void Collect::_show() {
    Popup::_show();
    refresh();
    resize();
    ScreenSize::on(resizeAction_);
}

void Collect::_hideComplete() {
    ScreenSize::off(resizeAction_);
    Popup::_hideComplete();
}

void Collect::resize() { container->setSize({static_cast<float>(Const::wid0), static_cast<float>(Const::shei)}); }

void Collect::refresh() {
    for (auto& card : wujiangItems) card->clear();
    wujiangItems.clear();

    int32_t total = 0;
    std::array<int32_t, 7> byColour{};  // indexed by the colour's value, 1 to 6
    int c = 0, r = 0, lastRow = 0;
    for (const auto& row : DatasManager::WujiangDatas) {
        // Taken before r can advance: with 8 generals the loop ends with r at 2 but lastRow at 1,
        // so the content becomes 2 * 140 = 280 units high, without an empty third row.
        lastRow = r;
        if (platform::NodePtr node = Prefabs::Instantiate("WujiangItem", scrollRectContent)) {
            platform::RectTransform& rt = node->makeUI();
            rt.anchorMin = rt.anchorMax = {0, 1};
            // The centre of the cell, rows running downwards: column 1 of row 0 gives (210, -70).
            node->setLocalPosition({(static_cast<float>(c) + 0.5f) * kCell, -(static_cast<float>(r) + 0.5f) * kCell, 0});
            try {
                wujiangItems.push_back(
                    std::make_unique<WujiangItem>(node, row, [this](WujiangItem& card) { onCardClick(card); }));
            } catch (const std::exception& e) {
                // A general whose pictures are missing is left out; the others still show.
                platform::Log::error("武将卡片创建失败：" + row->Name + "：" + e.what() + "\n");
                // The cell stays empty: the column still advances below, and the general still
                // counts if it is owned.
                node->destroy();
            }
        }
        if (wujiangOwned(row->ID)) {
            ++total;
            const auto v = static_cast<size_t>(row->color);
            if (v < byColour.size()) ++byColour[v];
        }
        if (++c == kColumns) {
            c = 0;
            ++r;
        }
    }
    scrollRectContent->setSizeDelta({0, static_cast<float>(lastRow + 1) * kCell});

    // Has to come before the next line, which prints Const::power.
    updatePower();
    info->text("武将数：" + std::to_string(total) + "   战斗力：" + std::to_string(Const::power));
    const auto n = static_cast<int32_t>(nums.size());
    for (int32_t k = 0; k < n; ++k) {
        // Labels run from the highest colour down: with six of them, k = 0 shows colour 6 and k =
        // 5 shows colour 1. A label whose colour lies outside the array shows 0.
        const int32_t v = n - k;
        const int32_t count = v >= 0 && v < static_cast<int32_t>(byColour.size()) ? byColour[static_cast<size_t>(v)] : 0;
        nums[static_cast<size_t>(k)]->text(dictKeyText(static_cast<WujiangColor>(v)) + "将：" + std::to_string(count));
    }
}

void Collect::onCardClick(WujiangItem& card) { popups->show<WujiangDetails>(0.5f)->set(card.data); }
