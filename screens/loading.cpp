#include "screens/loading.h"

#include <algorithm>
#include <string>
#include <vector>

#include "context/const.h"
#include "data/datas_manager.h"
#include "data/user_storage.h"
#include "framework/main.h"
#include "runtime/eases.h"
#include "runtime/tweens.h"
#include "sdk/mirra_sdk.h"
#include "platform/render/texture_warmer.h"
#include "sdk/nubo_mirra_sdk_behavior.h"
#include "text/txt.h"
#include "ui/pages.h"
#include "ui/ui_nodes.h"

namespace {

// The lines of the game's hints, without empty ones.
std::vector<std::string> hintLines() {
    std::vector<std::string> lines;
    const std::string& all = DatasManager::gameHints;
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        if (end > start) lines.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

void Loading::_init() {
    Page::_init();
    platform::NodePtr bar = ui_nodes::required(container, "bottom/bar/bar");
    if (platform::NodePtr status = container->find("bottom/status")) status_ = status->getComponent<Txt>();
    // A tip for the wait: one of the game's hints, a new one each day (the
    // random generator is left to the game, so that a seeded run stays the same).
    if (platform::NodePtr tip = container->find("bottom/tip")) {
        const auto lines = hintLines();
        if (Txt* t = tip->getComponent<Txt>(); t && !lines.empty()) {
            const auto day = static_cast<size_t>(std::max(0, UserStorage_::getCurrDate()));
            t->text("小提示：" + lines[day % lines.size()]);
        }
    }
    Const::tweens->fromTo(bar, kFillTime, "scaleX", 0.f, 1.f, [this] { login(); }, Eases::ExpoInOut);
}

void Loading::_show() {
    Page::_show();
    if (Const::main && Const::main->pages && Const::main->pages->s.containsKey("Menu"))
        platform::TextureWarmer::request(Const::main->pages->getPage("Menu")->container);
}

void Loading::login() {
    if (status_) status_->text("正在登录…");
    Const::sdk->mirrasdk->login([this](const std::string&) { loginAnswered(); });
}

void Loading::loginAnswered() {
    if (!onComplete) return;
    const std::function<void()> f = std::move(onComplete);
    onComplete = nullptr;
    f();
}
