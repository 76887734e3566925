/*
 * Shows one general and lets the player recruit it. set fills the popup and picks the recruited or
 * unrecruited look from the save record; recruit asks for the price, adds the ID to that record
 * and calls set again, so the same popup changes its look.
 */
#include "screens/wujiang_details.h"

#include <string>

#include "board/cost.h"
#include "board/moneys.h"
#include "context/const.h"
#include "data/user_storage.h"
#include "runtime/atlas.h"
#include "screens/collect.h"
#include "screens/wujiang_owned.h"
#include "text/txt.h"
#include "ui/btn.h"
#include "ui/popups.h"
#include "ui/ui_nodes.h"

WujiangDetails::WujiangDetails() = default;
WujiangDetails::~WujiangDetails() = default;

void WujiangDetails::_init() {
    moneysUp = true;
    img = ui_nodes::component<platform::Image>(container, "img");
    kuang = ui_nodes::component<platform::Image>(container, "kuang");
    nameTxt = ui_nodes::component<Txt>(container, "nameTxt");
    guojia = ui_nodes::component<platform::Image>(container, "guojia");
    guojiaXiao = ui_nodes::component<platform::Image>(container, "guojiaXiao");
    power = ui_nodes::component<Txt>(container, "power/txt");
    desc = ui_nodes::component<Txt>(container, "desc");
    buy = std::make_unique<Btn>(ui_nodes::required(container, "buy"), [this] { recruit(); });
    // Cost receives a plain pointer to the button, so `buy` has to be made first.
    cost = std::make_unique<Cost>(ui_nodes::required(container, "cost"), buy.get());
    owned_ = container->find("owned");
    close_ = std::make_unique<Btn>(ui_nodes::required(container, "close"), [this] { hide(); });
    closeButton = close_.get();
}

int32_t WujiangDetails::nameSpacing(const std::string& name) {
    // Characters as the text counts them: UTF-16 units (a character beyond the
    // basic plane counts twice), found from the UTF-8 lead bytes.
    int32_t n = 0;
    // Read as unsigned, since a signed char would make lead bytes negative and the comparison with
    // 0xF0 would fail.
    for (unsigned char ch : name) {
        if ((ch & 0xC0) == 0x80) continue;
        n += ch >= 0xF0 ? 2 : 1;
    }
    // 诸葛亮 is nine bytes, six of them skipped as continuation bytes, so n is 3 and the spacing 6;
    // 关羽 gives 2 and 16. An empty name or any other length gets 0.
    return n == 3 ? 6 : n == 2 ? 16 : 0;
}

void WujiangDetails::set(std::shared_ptr<WujiangData> wujiangData) {
    data = std::move(wujiangData);
    if (!data) return;
    const WujiangData& d = *data;
    Atlas::setSp(kuang, "icons", dictKeyText(d.color), false);
    nameTxt->text(d.Name);
    nameTxt->spacing(nameSpacing(d.Name));
    Atlas::setSp(guojia, "icons", d.guojia, true);
    const std::string smallEmblem = "小" + d.guojia;
    Atlas::setSp(guojiaXiao, "icons", smallEmblem, true);
    power->text(std::to_string(d.zhandouli));
    const bool recruited = wujiangOwned(d.ID);
    if (recruited) {
        Atlas::setSp(img, "cards", d.Name, true);
        desc->text(d.desc);
    } else {
        Atlas::setSp(img, "cards", "shadow", true);
        desc->text("未招募。");
        cost->set("积分", d.costScore);
    }
    cost->container->setActive(!recruited);
    buy->container->setActive(!recruited);
    if (owned_) owned_->setActive(recruited);
}

void WujiangDetails::recruit() {
    if (!data || wujiangOwned(data->ID)) return;
    // The callback keeps its own pointer, so the general that was priced is the one added, even if
    // `data` changes before the answer.
    const std::shared_ptr<WujiangData> general = data;
    Moneys::confirmCost("积分", general->costScore, [this, general](bool paid) {
        if (!paid) return;
        // Added before set runs, because set looks the ID up in this list to choose the look.
        Const::userStorage->wujiangs.push_back(general->ID);
        // Spending marks the record for writing, but a free general spends nothing.
        Const::userStorage->setDirty();
        set(general);
        if (popups) popups->getPopup<Collect>()->refresh();
    });
}
