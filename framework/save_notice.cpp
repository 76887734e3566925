/*
 * Turns the store's health into one line of player text and shows or hides the node that carries
 * it. Each check() takes its own copy of the health, lets message() choose the words, and touches
 * the log, the label and the node only when they differ from shown_.
 */
#include "framework/save_notice.h"


#include "platform/core/log.h"
#include "text/txt.h"

using platform::PrefsTrouble;

SaveNotice::SaveNotice(platform::NodePtr _container) : container(std::move(_container)) {
    if (auto t = container->find("txt")) txt = t->getComponent<Txt>();
    if (!txt) platform::Log::error("SaveNotice 木有 txt：" + container->path() + "\n");
    container->setActive(false);
}

std::string SaveNotice::message(const platform::PrefsHealth& health) {
    // Tested before the plain saving case, which would otherwise return the empty text and hide
    // the news of the set-aside save.
    if (health.saving() && !health.setAside.empty())
        return "存档损坏读不出来，已原样另存一份在存档文件夹里；现在是新的一局，进度会正常保存。";
    if (health.saving()) return {};
    if (!health.loaded) {
        std::string why;
        switch (health.trouble) {
            case PrefsTrouble::Locked: why = "存档正被其他程序占用"; break;
            case PrefsTrouble::ReadOnly: why = "没有读取存档的权限"; break;
            default: why = "存档文件读不出来"; break;
        }
        return "读不到你的存档：" + why + "。现在是一局新游戏，进度不会保存，原来的存档不会被改动。";
    }
    std::string why;
    switch (health.trouble) {
        case PrefsTrouble::ReadOnly: why = "存档文件或文件夹是只读的"; break;
        case PrefsTrouble::DiskFull: why = "磁盘空间已满"; break;
        case PrefsTrouble::Locked: why = "存档正被其他程序占用"; break;
        default: why = "写入存档时出错"; break;
    }
    if (health.retrying) return "进度暂时没能保存：" + why + "。问题解决后会自动补存。";
    return "本次进度不会保存：" + why + "。";
}

void SaveNotice::check() {
    platform::PrefsHealth health = platform::Prefs::health();
    // Counts only checks that find something set aside. From 900, the 900th such check reaches 0
    // and drops the word in the same call, so at most 899 show it.
    if (!health.setAside.empty() && setAsideFramesLeft_ > 0) --setAsideFramesLeft_;
    if (setAsideFramesLeft_ == 0) health.setAside.clear();
    std::string text = message(health);
    if (text == shown_) return;
    if (text.empty()) platform::Log::info("存档恢复正常保存");
    else platform::Log::error("存档提示：" + text + (health.detail.empty() ? "" : "（" + health.detail + "）"));
    shown_ = std::move(text);
    if (txt) txt->text(shown_);
    container->setActive(!shown_.empty());
}
