/*
 * Builds small node trees on a shared canvas, plays pointer actions at them and compares one text
 * log of what the handlers received. Recording handlers in a test write to the same string, so the
 * expected text fixes the order of calls across nodes as well as their number. The send and tap
 * helpers act at once; the last test queues its events instead and then processes them. Later
 * siblings lie on top, and an event climbs from the hit graphic to an ancestor that handles it.
 */
#include "platform/input/event_system.h"

#include "input_fixture.h"
#include "platform/core/log.h"
#include "platform/scene/rect_mask.h"

using namespace testing_input;

namespace {

using EventSystemTest = UiTest;

TEST_F(EventSystemTest, ClickGoesToTheFirstHandlerAboveTheHitGraphic) {
    auto button = box("button", canvas, 0, 0);
    button->addComponent<Recorder>(&log);
    box("label", button, 0, 0, 50, 20);  // a child graphic: hits bubble up to the button
    tap(at(0, 0));
    EXPECT_EQ(log, "down:button up:button click:button");
}

TEST_F(EventSystemTest, TopmostTargetWinsAndBlockersSwallow) {
    struct Case {
        const char* name;
        void (*setupCover)(Node& cover);
        const char* expected;
    };
    const Case cases[] = {
        {"blocker over the button swallows", [](Node&) {}, ""},
        {"inactive blocker lets through", [](Node& c) { c.setActive(false); }, "down:button up:button click:button"},
        {"blocker that is no raycast target lets through",
         [](Node& c) { c.getComponent<Image>()->raycastTarget = false; }, "down:button up:button click:button"},
        {"blocker under a group that does not block lets through",
         [](Node& c) { c.addComponent<CanvasGroup>()->blocksRaycasts = false; }, "down:button up:button click:button"},
        {"a transparent blocker still blocks", [](Node& c) { c.getComponent<Image>()->color.a = 0; }, ""},
        {"a cover with a handler of its own takes the press", [](Node& c) { c.addComponent<Recorder>(nullptr); },
         nullptr},
    };
    for (const Case& c : cases) {
        // Starts each case from an empty scene and fresh pointer state. SetUp leaves the log
        // alone, so that is cleared separately.
        SetUp();
        log.clear();
        auto button = box("button", canvas, 0, 0);
        button->addComponent<Recorder>(&log);
        auto cover = box("cover", canvas, 0, 0, 540, 960);  // later sibling: drawn over the button
        if (c.expected) {
            c.setupCover(*cover);
        } else {
            // The table holds plain function pointers, which cannot capture the fixture's log. The
            // case with a null expected text therefore gets its recorder here.
            cover->addComponent<Recorder>(&log);
        }
        tap(at(0, 0));
        EXPECT_EQ(log, c.expected ? c.expected : "down:cover up:cover click:cover") << c.name;
    }
}

TEST_F(EventSystemTest, ReleaseElsewhereGivesUpToThePressedHandlerButNoClick) {
    auto a = box("a", canvas, -150, 0);
    a->addComponent<Recorder>(&log);
    auto b = box("b", canvas, 150, 0);
    b->addComponent<Recorder>(&log);
    // a covers x offsets -200 to -100 and b 100 to 200, so the first release lands on b, yet the
    // log must show it at a, where the press began.
    send(PointerAction::Down, at(-150, 0));
    send(PointerAction::Up, at(150, 0));  // over b
    send(PointerAction::Down, at(150, 0));
    send(PointerAction::Up, at(0, 300));  // over nothing
    EXPECT_EQ(log, "down:a up:a down:b up:b");
}

TEST_F(EventSystemTest, DragPastTheThresholdCancelsTheClick) {
    auto list = box("list", canvas, 0, 0, 400, 400);
    list->addComponent<Recorder>(&log);
    auto item = box("item", list, 0, 0);
    item->addComponent<ClickOnly>(&log);  // presses and clicks the item, drags the list

    send(PointerAction::Down, at(0, 0));
    send(PointerAction::Move, at(0, 5));  // under the threshold: still a click
    send(PointerAction::Up, at(0, 5));
    EXPECT_EQ(log, "down:item up:item click:item");

    log.clear();
    send(PointerAction::Down, at(0, 0));
    // This one move passes the threshold and yields both begin and drag; the next yields only a
    // drag. That is why two moves log three entries for the list.
    send(PointerAction::Move, at(0, 30));
    send(PointerAction::Move, at(0, 40));
    send(PointerAction::Up, at(0, 0));  // back over the item: no click after a drag
    // The pressed item still gets its up although the list took the drag, and it comes before the
    // list's end.
    EXPECT_EQ(log, "down:item begin:list drag:list drag:list up:item end:list");
}

TEST_F(EventSystemTest, MaskedOutPartsAreNotHit) {
    auto view = box("view", canvas, 0, 0, 200, 200);
    view->addComponent<RectMask>();
    // The mask spans y offsets -100 to 100 and this box -400 to 0, so only -100 to 0 can be hit:
    // -50 is inside both, -300 only inside the box.
    auto inside = box("inside", view, 0, -200, 200, 400);  // hangs out below the mask
    inside->addComponent<Recorder>(&log);
    tap(at(0, -50));
    tap(at(0, -300));  // on the graphic, outside the mask
    EXPECT_EQ(log, "down:inside up:inside click:inside");
}

TEST_F(EventSystemTest, HandlerDestroyedWhilePressedGetsNothingMore) {
    auto button = box("button", canvas, 0, 0);
    button->addComponent<Recorder>(&log);
    send(PointerAction::Down, at(0, 0));
    button->destroy();
    send(PointerAction::Up, at(0, 0));
    EXPECT_EQ(log, "down:button");
    // The release must clear the pointer's press even though no handler is left to receive it.
    EXPECT_FALSE(EventSystem::current().isPressed(0));
}

class Throws : public Behaviour, public PointerDownHandler {
public:
    void onPointerDown(const PointerEvent&) override { throw std::runtime_error("boom"); }
};

TEST_F(EventSystemTest, AFailingHandlerIsLoggedAndInputGoesOn) {
    auto bad = box("bad", canvas, -150, 0);
    bad->addComponent<Throws>();
    auto good = box("good", canvas, 150, 0);
    good->addComponent<Recorder>(&log);
    std::string errors;
    // The sink writes to a local string by reference, so the old one has to be put back before the
    // test returns.
    auto old = Log::setSink([&](LogLevel, std::string_view m) { errors += std::string(m) + "\n"; });
    tap(at(-150, 0));
    tap(at(150, 0));
    Log::setSink(old);
    EXPECT_NE(errors.find("boom"), std::string::npos);
    EXPECT_EQ(log, "down:good up:good click:good");
}

TEST_F(EventSystemTest, EachPointerKeepsItsOwnPressAndALostReleaseIsCancelled) {
    auto a = box("a", canvas, -150, 0);
    a->addComponent<Recorder>(&log);
    auto b = box("b", canvas, 150, 0);
    b->addComponent<Recorder>(&log);
    send(PointerAction::Down, at(-150, 0), 1);
    send(PointerAction::Down, at(150, 0), 2);
    send(PointerAction::Up, at(150, 0), 2);
    // A second down for a pointer still held ends the old press first: a gets an up without a
    // click, then b gets its down.
    send(PointerAction::Down, at(150, 0), 1);  // finger 1 never reported its release
    send(PointerAction::Up, at(150, 0), 1);
    EXPECT_EQ(log, "down:a down:b up:b click:b up:a down:b up:b click:b");
}

TEST_F(EventSystemTest, RotatedAndScaledCanvasesHitWhereTheyAreDrawn) {
    // A landscape screen with the UI container turned, as screen adaptation does.
    Screen::setSize(960, 540);
    canvas->getComponent<CanvasScaler>()->referenceResolution = {960, 540};
    auto container = Node::createUI("container", canvas);
    // Turning by -90 degrees takes (x, y) to (y, -x), so the button's centre at (0, 300) lands at
    // (300, 0) from the screen centre.
    container->setLocalEulerAngles({0, 0, -90});
    auto button = box("button", container, 0, 300, 100, 60);  // above the centre before turning
    button->addComponent<Recorder>(&log);
    // The at helper assumes the 540 x 960 screen, so the point is written out from this screen's
    // centre, (480, 270).
    EventSystem::current().post({PointerAction::Down, 0, {480 + 300, 270}});  // turned: to the right
    EventSystem::current().post({PointerAction::Up, 0, {480 + 300, 270}});
    EventSystem::current().process(Scene::current());
    EXPECT_EQ(log, "down:button up:button click:button");
}

}  // namespace
