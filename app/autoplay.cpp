#include "app/autoplay.h"

#include "context/const.h"
#include "data/user_storage.h"
#include "framework/main.h"
#include "platform/core/frame.h"
#include "ui/pages.h"
#include "ui/popups.h"

using platform::NodePtr;

namespace {

// Frames the player lets a dialog stand before acting (a player reads it first).
constexpr int kReadFrames = 45;
// Frames the player waits for the gift's coins to land before closing it.
constexpr int kGiftCoinsFrames = 160;

bool live(const NodePtr& n) { return n && n->activeInHierarchy(); }

}  // namespace

Autoplay::Autoplay(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}

Autoplay::~Autoplay() { input_.detach(); }

void Autoplay::start() { input_.attach(); }

int Autoplay::draw(int lo, int hi) {
    // xorshift64*: the player's own draws.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const uint64_t r = state_ * 0x2545F4914F6CDD1Dull;
    return hi <= lo ? lo : lo + static_cast<int>(r % static_cast<uint64_t>(hi - lo));
}

void Autoplay::click(const NodePtr& node) {
    if (!live(node)) return;
    input_.click(platform::Time::frameCount + 1, node->path());
    ++clicks;
}

void Autoplay::press(const NodePtr& node) {
    if (!live(node)) return;
    pressed_ = node->path();
    input_.down(platform::Time::frameCount + 1, pressed_);
}

void Autoplay::release() {
    if (pressed_.empty()) return;
    input_.up(platform::Time::frameCount + 1, pressed_);
    pressed_.clear();
    holdLeft_ = 0;
}

// A transition is running: input is blocked anyway.
bool Autoplay::busy() const {
    Main* m = Const::main;
    return !m || !m->ready() || !m->pages || !m->popups || live(m->pages->disable) || live(m->popups->disable);
}

void Autoplay::update() {
    Main* m = Const::main;
    if (busy()) return;
    if (!m->popups->stack.empty()) {
        // A dialog is up: let go of the play area first.
        release();
        Popup* top = m->popups->stack.back();
        const std::string& name = top->className();
        if (name != dialog_) {
            dialog_ = name;
            dialogFrames_ = 0;
        }
        ++dialogFrames_;
        playDialog(name, top->container);
        return;
    }
    dialog_.clear();
    videoWatched_ = false;
    if (Page* page = m->pages->currPage) playPage(page->className(), page->container);
}

void Autoplay::playDialog(const std::string& name, const NodePtr& dialog) {
    if (dialogFrames_ < kReadFrames) return;
    if (name == "Choujiang") return;  // the reel runs to its prize by itself
    if (name == "Gift") {
        if (!videoWatched_) {
            click(dialog->find("watchVideo"));
            videoWatched_ = true;
            dialogFrames_ = kReadFrames;
        } else if (dialogFrames_ >= kReadFrames + kGiftCoinsFrames) {
            click(dialog->find("cancel"));
            dialogFrames_ = 0;
        }
        return;
    }
    if (dialogFrames_ % kReadFrames != 0) return;  // one press, then time for it to act
    for (const char* button : {"lingqu", "back", "close", "ok", "cancel"}) {
        if (NodePtr b = dialog->find(button); live(b)) {
            click(b);
            return;
        }
    }
}

void Autoplay::playPage(const std::string& name, const NodePtr& page) {
    if (wait_ > 0) {
        --wait_;
        return;
    }
    if (name == "Menu") {
        click(page->find("inner/开始游戏"));
        wait_ = kReadFrames;
    } else if (name == "Start_") {
        click(page->find("bottom/go"));
        wait_ = kReadFrames;
    } else if (name == "Game") {
        playGame(page);
    }
}

void Autoplay::playGame(const NodePtr& page) {
    // A full drum is struck at once.
    if (Const::userStorage && Const::userStorage->drum >= 1.f) {
        if (NodePtr drum = page->find("top/drumBar/drum"); live(drum)) {
            release();
            click(drum);
            wait_ = draw(20, 40);
            return;
        }
    }
    if (!pressed_.empty()) {
        if (--holdLeft_ <= 0) {
            release();
            wait_ = draw(30, 120);  // a pause between bursts
        }
        return;
    }
    press(page->find("area"));
    holdLeft_ = draw(90, 360);
    ++bursts;
}
