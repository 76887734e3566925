/*
 * Drives a popup stack in a headless engine, one counted frame at a time, and checks layers,
 * opacities, positions, the input blocker and the hook log both part way through an animation and
 * after it. The fixture registers templates and classes first and then builds the stack from them.
 * Hooks of the two small dialogs go through logHook into the list of the base fixture, and a test
 * empties that list with takeHooks before the step it wants to watch. Expected values in
 * mid-animation rest on the fixed clock step of 1/60 s.
 */
#include <gtest/gtest.h>

#include "platform/input/scripted_input.h"
#include "platform/res/assets.h"
#include "platform/res/assets_dir.h"
#include "runtime/eases.h"
#include "text/txt.h"
#include "tests/support/log_capture.h"
#include "tests/ui/screens_fixture.h"
#include "ui/alert.h"
#include "ui/btn.h"
#include "ui/confirm.h"
#include "ui/moneys_layer.h"
#include "ui/popups.h"

using platform::NodePtr;
using screens_test::logHook;
using Hooks = std::vector<std::string>;

namespace {

// Given both to Refl::add and to the Popups constructor, so the stack and the registered classes
// agree on one module name.
constexpr const char* kModule = "tests.popups";

// Writes "Class.hook" to the log for the four show and hide hooks. _show and _hideComplete then go
// on to the base class, while _showComplete and _hide end with the log entry.
class LoggingPopup : public Popup {
    SG_REFLECT_ABSTRACT(LoggingPopup, Popup)

public:
    void _show() override {
        logHook(*this, "_show");
        Popup::_show();
    }
    void _showComplete() override { logHook(*this, "_showComplete"); }
    void _hide() override { logHook(*this, "_hide"); }
    // The entry is written before the base hook runs, so it comes ahead of anything the base hook
    // may log in turn.
    void _hideComplete() override {
        logHook(*this, "_hideComplete");
        Popup::_hideComplete();
    }
};
class SettingsPopup : public LoggingPopup {
    SG_REFLECT(SettingsPopup, LoggingPopup)
};
class SignPopup : public LoggingPopup {
    SG_REFLECT(SignPopup, LoggingPopup)

public:
    // With this flag set, opening the dialog calls up() on the money layer. SettingsPopup leaves
    // it alone, and its opening calls down().
    void _init() override { moneysUp = true; }
};

// Remembers just the last call; "none" tells a layer that was not touched from one that was sent
// down.
struct FakeMoneys : MoneysLayer {
    std::string where = "none";
    void up() override { where = "up"; }
    void down() override { where = "down"; }
};

// The stack with the game's Alert and Confirm built from the game's templates,
// and two small dialogs of the tests.
struct PopupsTest : screens_test::ScreensTest {
    // The assets directory is a process-wide setting, so the old value is kept here and put back
    // in TearDown.
    std::filesystem::path previousAssets;
    std::unique_ptr<Popups> popups;
    // The stack holds a plain pointer to this member. Members die in reverse order, this one
    // before `popups`, which is why TearDown destroys the stack explicitly.
    FakeMoneys moneys;

    // The base SetUp comes first because it empties Prefabs::s and creates popupsRoot. Templates
    // and classes follow, and the stack comes last, since its dialogs already exist when the
    // constructor returns.
    void SetUp() override {
        ScreensTest::SetUp();
        previousAssets = platform::AssetsDir::get();
        platform::AssetsDir::set(SG_BUILD_ASSETS_DIR);
        platform::Assets::clear();
        platform::Assets::setSpriteGroup("ui", "Texture/part1/ui");
        // Runs before the templates are loaded, because the Alert and Confirm dialogs carry Txt
        // components.
        Txt::registerLoader();
        for (const char* n : {"Alert", "Confirm"})
            Prefabs::Add({platform::Template::load(platform::AssetsDir::folder("Prefab") / (std::string(n) + ".json"))});
        addPlainTemplate("SettingsPopup");
        addPlainTemplate("SignPopup");
        Refl::add<Alert>(kModule);
        Refl::add<Confirm>(kModule);
        Refl::add<SettingsPopup>(kModule);
        Refl::add<SignPopup>(kModule);
        popups = std::make_unique<Popups>(popupsRoot, kModule);
        popups->moneys = &moneys;
    }
    void TearDown() override {
        // The stack goes while the engine, the scene nodes and the clocks it was built on are
        // still there; the base TearDown then removes them.
        popups.reset();
        platform::Assets::clear();
        platform::AssetsDir::set(previousAssets);
        ScreensTest::TearDown();
    }
    Popup* popup(const char* name) { return popups->getPopup(name); }
    // Height relative to the layer: 0 is the resting place, and an opening dialog starts from
    // -100.
    float y(const char* name) { return popup(name)->container->localPosition().y; }
    NodePtr parentOf(const char* name) { return popup(name)->container->parent(); }
    float blackAlpha() { return popups->black->getComponent<platform::Image>()->color.a; }
    // The opacity of the whole upper layer, which fades the top dialog in and out. It is separate
    // from the dialog's own group read by coverAlpha.
    float layerAlpha() { return popups->container2CanvasGroup->alpha; }
    // The opacity of a dialog's own group (0 while it is covered).
    float coverAlpha(const char* name) {
        // EXPECT_TRUE does not end the function, so a null group still has to be handled. The -1
        // lies outside the 0 to 1 of a real opacity.
        platform::CanvasGroup* g = Popups::coverGroup(*popup(name));
        EXPECT_TRUE(g) << name;
        return g ? g->alpha : -1.f;
    }
    bool blocked() { return popups->disable->activeSelf(); }
    // Class names from the bottom of the stack to the top, so the last one is the dialog in front.
    std::vector<std::string> stackNames() {
        std::vector<std::string> out;
        for (Popup* p : popups->stack) out.push_back(p->className());
        return out;
    }
    // Leaves the dialog fully open with an empty log: 40 frames are 0.67 s, more than the 0.5 s
    // the opening takes.
    void open(const char* name) {
        popups->show(name);
        frames(40);
        takeHooks();
    }
};

}  // namespace

TEST_F(PopupsTest, EveryDialogIsBuiltHiddenOnTheLowerLayer) {
    // The children stand in the order of registration in SetUp: Alert, Confirm, SettingsPopup,
    // SignPopup. ASSERT stops the test here if there are fewer, before child(3) is asked for.
    ASSERT_EQ(popups->container1->childCount(), 4u);
    EXPECT_EQ(popups->container1->child(0)->name(), "Alert");
    EXPECT_EQ(popups->container1->child(3)->name(), "SignPopup");
    for (const auto& c : popups->container1->children()) EXPECT_FALSE(c->activeSelf());
    EXPECT_FALSE(popups->black->activeSelf());
    EXPECT_FALSE(blocked());
    EXPECT_TRUE(popups->stack.empty());
}

TEST_F(PopupsTest, OpeningTheFirstDialogDimsFadesAndLiftsIt) {
    frames(1);  // the canvas takes its place on the screen
    // Taken before show() moves the dialog to another parent; the comparison of x further down
    // proves that the move does not shift it sideways.
    const platform::Vec3 placed = popup("SettingsPopup")->container->position();
    popups->show("SettingsPopup");
    EXPECT_EQ(parentOf("SettingsPopup"), popups->container2);
    EXPECT_TRUE(popup("SettingsPopup")->container->activeSelf());
    EXPECT_TRUE(popups->black->activeSelf());
    EXPECT_TRUE(blocked());
    // show() calls _show at once, while _showComplete waits for the end of the animation.
    EXPECT_EQ(takeHooks(), (Hooks{"SettingsPopup._show"}));
    EXPECT_EQ(moneys.where, "down");

    frames(15);  // 0.25 s of 0.5 s
    // Halfway through, the linear fades stand at half: 0.4 * 0.5 = 0.2 for the backdrop and 0.5
    // for the layer. The height follows BackOut from -100 to 0.
    EXPECT_NEAR(blackAlpha(), 0.2f, 1e-3);
    EXPECT_NEAR(layerAlpha(), 0.5f, 1e-3);
    EXPECT_NEAR(y("SettingsPopup"), -100 + 100 * Eases::BackOut(0.5f), 0.01);
    EXPECT_TRUE(blocked());

    // 31 frames in all, one more than the 30 that make 0.5 s, so rounding in the summed float
    // steps cannot leave the animation unfinished.
    frames(16);
    EXPECT_NEAR(blackAlpha(), 0.4f, 1e-6);
    EXPECT_FLOAT_EQ(layerAlpha(), 1);
    EXPECT_FLOAT_EQ(y("SettingsPopup"), 0);
    EXPECT_NEAR(popup("SettingsPopup")->container->position().x, placed.x, 1e-3);
    EXPECT_FALSE(blocked());
    EXPECT_EQ(takeHooks(), (Hooks{"SettingsPopup._showComplete"}));
}

// The covered dialog fades out as the new one opens (one title, one close
// button on the screen), and a raised one swaps places with the top at once.
TEST_F(PopupsTest, ADialogOverAnotherCoversAndFadesItOutWithoutFadingTheBackdropAgain) {
    open("SettingsPopup");
    EXPECT_FLOAT_EQ(coverAlpha("SettingsPopup"), 1);
    popups->show("SignPopup");
    EXPECT_EQ(parentOf("SettingsPopup"), popups->container1);
    EXPECT_TRUE(popup("SettingsPopup")->container->activeSelf());  // still open, under the backdrop
    EXPECT_EQ(parentOf("SignPopup"), popups->container2);
    EXPECT_EQ(moneys.where, "up");
    // Five frames are 1/12 s, with the fades still running, so the moving values are checked
    // against bounds. The backdrop is already at 0.4 and has to stay there.
    frames(5);
    EXPECT_NEAR(blackAlpha(), 0.4f, 1e-6);
    EXPECT_LT(layerAlpha(), 1);
    EXPECT_GT(coverAlpha("SettingsPopup"), 0.5f);
    EXPECT_LT(coverAlpha("SettingsPopup"), 1);
    // The new dialog fades in through the layer's group, so its own group is at 1 from the start.
    EXPECT_FLOAT_EQ(coverAlpha("SignPopup"), 1);
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"SettingsPopup", "SignPopup"}));

    // Raising the covered one: at once, no hook, no animation, no blocker.
    frames(40);
    EXPECT_FLOAT_EQ(coverAlpha("SettingsPopup"), 0);
    takeHooks();
    // Showing a dialog that is already in the stack moves its entry to the end and adds no second
    // one.
    popups->show("SettingsPopup");
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"SignPopup", "SettingsPopup"}));
    EXPECT_EQ(parentOf("SettingsPopup"), popups->container2);
    EXPECT_EQ(parentOf("SignPopup"), popups->container1);
    EXPECT_TRUE(takeHooks().empty());
    EXPECT_FALSE(blocked());
    EXPECT_FLOAT_EQ(layerAlpha(), 1);
    EXPECT_FLOAT_EQ(coverAlpha("SettingsPopup"), 1);
    EXPECT_FLOAT_EQ(coverAlpha("SignPopup"), 0);
}

TEST_F(PopupsTest, ClosingTheTopOfTwoSinksItAndHandsTheTopLayerToTheOther) {
    open("SettingsPopup");
    open("SignPopup");
    popups->hide("SignPopup");
    EXPECT_EQ(takeHooks(), (Hooks{"SignPopup._hide"}));
    EXPECT_TRUE(blocked());
    frames(9);  // 0.15 s of 0.3 s
    EXPECT_NEAR(layerAlpha(), 0.5f, 1e-3);
    // The way down mirrors the opening: from 0 to -100 along BackIn, with the layer going from 1
    // to 0 in the same 0.3 s.
    EXPECT_NEAR(y("SignPopup"), -100 * Eases::BackIn(0.5f), 0.01);
    EXPECT_NEAR(coverAlpha("SettingsPopup"), 0.5f, 1e-3) << "the dialog below comes back as the top one sinks";
    frames(10);
    EXPECT_EQ(takeHooks(), (Hooks{"SignPopup._hideComplete"}));
    EXPECT_FALSE(popup("SignPopup")->container->activeSelf());
    EXPECT_EQ(parentOf("SignPopup"), popups->container1);
    EXPECT_EQ(parentOf("SettingsPopup"), popups->container2);
    // The closing has just faded this layer to 0. It must be back at 1 when SettingsPopup moves
    // in, or the dialog would be open but invisible.
    EXPECT_FLOAT_EQ(layerAlpha(), 1);
    EXPECT_FLOAT_EQ(coverAlpha("SettingsPopup"), 1);
    EXPECT_TRUE(popups->black->activeSelf());
    EXPECT_NEAR(blackAlpha(), 0.4f, 1e-6);
    EXPECT_FALSE(blocked());
}

TEST_F(PopupsTest, ClosingTheLastDialogFadesTheBackdropOutAndRunsOnHideOnce) {
    open("SettingsPopup");
    int hidden = 0;
    popup("SettingsPopup")->onHide = [&] { ++hidden; };
    popups->hide("SettingsPopup");
    // Drops the "_hide" entry, so the last check of this test sees just what was logged
    // afterwards.
    takeHooks();
    frames(9);
    EXPECT_NEAR(blackAlpha(), 0.2f, 1e-3);
    EXPECT_EQ(hidden, 0);
    frames(10);
    EXPECT_FALSE(popups->black->activeSelf());
    EXPECT_EQ(hidden, 1);
    // The callback is emptied once it has run, so a later closing does not call it again.
    EXPECT_FALSE(popup("SettingsPopup")->onHide);

    // Hiding what is not open does nothing.
    popups->hide("SettingsPopup");
    // SignPopup was never opened; this goes through the dialog's own hide() instead of the
    // stack's.
    popup("SignPopup")->hide();
    frames(20);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(blocked());
    EXPECT_EQ(takeHooks(), (Hooks{"SettingsPopup._hideComplete"}));
}

TEST_F(PopupsTest, ReopeningADialogWhileItClosesKeepsItOpen) {
    open("SettingsPopup");
    popups->hide("SettingsPopup");
    // 5 of the 18 closing frames. The 40 frames after show() also cover the moment the closing
    // would have ended, so a leftover completion that hides the dialog would be noticed.
    frames(5);
    popups->show("SettingsPopup");
    frames(40);
    EXPECT_TRUE(popup("SettingsPopup")->container->activeSelf());
    EXPECT_TRUE(popups->black->activeSelf());
    EXPECT_NEAR(blackAlpha(), 0.4f, 1e-6);
    EXPECT_FLOAT_EQ(y("SettingsPopup"), 0);
    EXPECT_FALSE(blocked());
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"SettingsPopup"}));
}

TEST_F(PopupsTest, UnknownDialogsFailWithTheMissingKeyError) {
    EXPECT_THROW(popups->show("Gift"), KeyNotFoundError);
    EXPECT_THROW(popups->hide("Gift"), KeyNotFoundError);
    // The failed calls must leave no trace: a blocker left on would shut out input with no dialog
    // to close.
    EXPECT_FALSE(blocked());
    EXPECT_FALSE(popups->black->activeSelf());
}

TEST_F(PopupsTest, AlertShowsTheMessageAndRunsItsCallbackOncePerOpening) {
    int calls = 0;
    Alert* a = popups->alert("提示", [&] { ++calls; }, "取消");
    EXPECT_EQ(a, popups->getPopup<Alert>());
    EXPECT_EQ(a->txt->text(), "提示");
    EXPECT_EQ(a->ok->container->find("label")->getComponent<Txt>()->text(), "取消");
    frames(40);
    a->ok->click();
    a->ok->click();  // the handler running twice still calls back once
    EXPECT_EQ(calls, 1);
    frames(30);
    EXPECT_TRUE(popups->stack.empty());
    EXPECT_FALSE(a->container->activeSelf());

    // The same Alert is used again, now without a callback or label. The label returns to its
    // default, and `calls` staying at 1 shows that the earlier callback is forgotten.
    popups->alert("again");
    EXPECT_EQ(a->ok->container->find("label")->getComponent<Txt>()->text(), "确定");
    frames(40);
    a->ok->click();
    EXPECT_EQ(calls, 1);
}

TEST_F(PopupsTest, ConfirmAnswersWithTheButtonPressed) {
    struct Case {
        const char* button;
        int expected;  // 1 true, 0 false
    };
    for (const Case& c : {Case{"ok", 1}, Case{"cancel", 0}}) {
        SCOPED_TRACE(c.button);
        // -1 is neither answer, so a callback that never ran cannot pass for "false".
        int answer = -1, calls = 0;
        Confirm* dlg = popups->confirm("确认", [&](bool yes) {
            answer = yes;
            ++calls;
        });
        EXPECT_EQ(dlg->cancel->container->find("label")->getComponent<Txt>()->text(), "取消");
        frames(40);
        Btn* b = std::string(c.button) == "ok" ? dlg->ok.get() : dlg->cancel.get();
        b->click();
        b->click();
        frames(30);
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(popups->stack.empty());
    }
    // Without a callback both buttons just close it.
    for (const char* button : {"ok", "cancel"}) {
        Confirm* dlg = popups->confirm("?");
        frames(40);
        (std::string(button) == "ok" ? dlg->ok : dlg->cancel)->click();
        frames(30);
        EXPECT_TRUE(popups->stack.empty());
    }
}

TEST_F(PopupsTest, ClicksReachADialogOnlyOnceItHasRisenAndNeverThePageBelow) {
    struct Counter : platform::Component, platform::PointerClickHandler {
        // Points to a counter in the test body, so the count can be read without reaching into the
        // component.
        int* n;
        explicit Counter(int* c) : n(c) {}
        void onPointerClick(const platform::PointerEvent&) override { ++*n; }
    };
    int pageClicks = 0, calls = 0;
    // A button of the page under the popups, at the same place as the alert's "ok".
    auto pageButton = ui("pageButton", container, {600, 1100});
    // First among its siblings puts it beneath the pages and the popups.
    pageButton->setSiblingIndex(0);
    pageButton->addComponent<platform::Image>();
    pageButton->addComponent<Counter>(&pageClicks);

    platform::ScriptedInput input;
    const int64_t f0 = platform::Time::frameCount;
    const std::string ok = "Canvas/container/popups/container2/Alert/ok";
    // The opening takes 30 frames and the closing 18. The click at 5 falls into the rise, the one
    // at 45 meets an open dialog, and by 80 the closing begun at 45 is over.
    input.click(f0 + 5, ok).click(f0 + 45, ok).click(f0 + 80, "Canvas/container/pageButton");
    input.attach();
    popups->alert("msg", [&] { ++calls; });
    frames(10);
    EXPECT_EQ(calls, 0);  // blocked while it rises
    frames(40);
    EXPECT_EQ(calls, 1);
    frames(40);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(input.errors().empty()) << input.errors().front();
    EXPECT_EQ(pageClicks, 1);  // the page is reachable again only after the popup closed
}
