/*
 * Drives a scroll view with posted pointer events and reads back where its content ends up. Events
 * wait in a queue until a frame runs, and gliding and springing back also need frames, so the
 * tests post first and then advance. With a 1000-high list in a 300-high view, the content's y
 * runs from 0 at the top to 700 at the bottom. The last test needs no scene: it builds the
 * component from JSON and checks which values are refused.
 */
#include "platform/input/scroll_rect.h"

#include <nlohmann/json.hpp>

#include "input_fixture.h"
#include "platform/input/input_components.h"
#include "platform/input/scripted_input.h"
#include "platform/res/component_loaders.h"
#include "platform/scene/rect_mask.h"

using namespace testing_input;

namespace {

// A 300-high viewport at the screen centre holding a 1000-high list pinned at its top.
class ScrollRectTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        view = box("view", canvas, 0, 0, 200, 300);
        view->addComponent<RectMask>();
        content = Node::createUI("content", view);
        auto& rt = *content->rectTransform();
        // Stretches the content across the view's top edge with its pivot on its own top edge. The
        // zero in the size then means the view's full width, and y is directly the distance
        // scrolled.
        rt.anchorMin = {0, 1};
        rt.anchorMax = {1, 1};
        rt.pivot = {0.5f, 1};
        content->setSizeDelta({0, 1000});
        content->addComponent<Image>();
        scroll = view->addComponent<ScrollRect>();
        scroll->content = content;
        Frame::add(FramePhase::UiEvents, "ui", [] { EventSystem::current().process(Scene::current()); });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) Frame::run();
    }
    // Spreads the gesture over frames, one event in each, so that the view sees a finger speed.
    // From -100 to 100 in 4 steps the moves go to -50, 0, 50 and 100, and the release repeats the
    // last point.
    void drag(Vec2 from, Vec2 to, int steps) {
        auto& es = EventSystem::current();
        es.post({PointerAction::Down, 0, from});
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            es.post({PointerAction::Move, 0, from + (to - from) * (static_cast<float>(i) / steps)});
            frames(1);
        }
        es.post({PointerAction::Up, 0, to});
        frames(1);
    }
    float y() const { return content->anchoredPosition().y; }

    NodePtr view, content;
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollRectTest, StartsAtTheTopAndFollowsTheFingerWhileDragging) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    auto& es = EventSystem::current();
    es.post({PointerAction::Down, 0, at(0, 0)});
    es.post({PointerAction::Move, 0, at(0, 50)});
    es.post({PointerAction::Move, 0, at(0, 150)});
    frames(1);
    // The move to 50 starts the drag and only the travel after it counts: 150 - 50 = 100.
    EXPECT_FLOAT_EQ(y(), 100);  // the drag begins past the threshold; from there the content follows the finger
    EXPECT_TRUE(scroll->dragging());
}

TEST_F(ScrollRectTest, GlidesAfterAFlickAndSlowsToAStop) {
    drag(at(0, -100), at(0, 100), 4);  // 50 units per frame upwards
    const float released = y();
    frames(1);
    const float v1 = scroll->velocity.y;
    EXPECT_GT(v1, 100);
    EXPECT_GT(y(), released);
    frames(30);
    EXPECT_LT(scroll->velocity.y, v1);
    frames(600);
    // Exactly zero, not merely small: the glide has to end, not fade forever.
    EXPECT_EQ(scroll->velocity.y, 0);
    EXPECT_LE(y(), 700 + 0.5f);  // never beyond the bottom end once settled
}

TEST_F(ScrollRectTest, PulledPastTheEndItYieldsLessAndSpringsBack) {
    drag(at(0, 0), at(0, -200), 4);  // down: past the top end
    EXPECT_LT(y(), 0);
    // Content that followed the finger fully would stand at -200.
    EXPECT_GT(y(), -200);  // rubber band: less than the finger moved
    frames(120);
    EXPECT_NEAR(y(), 0, 0.5f);
}

TEST_F(ScrollRectTest, ClampedContentNeverLeavesItsRange) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    drag(at(0, 0), at(0, -200), 4);
    EXPECT_NEAR(y(), 0, 0.01f);
    // The finger travels 1400, twice the range of 700, and the extra frames give any leftover
    // speed a chance to push the content past the end.
    drag(at(0, -100), at(0, 1300), 4);
    frames(60);
    EXPECT_NEAR(y(), 700, 0.01f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
}

TEST_F(ScrollRectTest, NormalizedPositionMapsTheScrollRange) {
    // Pairs of normalized position and y, where y = (1 - position) * 700; 0.5 gives 350.
    const float cases[][2] = {{1, 0}, {0, 700}, {0.5f, 350}};
    for (const auto& c : cases) {
        scroll->setVerticalNormalizedPosition(c[0]);
        EXPECT_NEAR(y(), c[1], 0.01f) << c[0];
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), c[0], 1e-4f);
    }
    // Content shorter than the view: nothing to scroll, it stays at the top.
    content->setSizeDelta({0, 100});
    // The loop above left the content at 350, so it is put back at the top before the short case.
    content->setAnchoredPosition({0, 0});
    scroll->setVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(y(), 0);
    drag(at(0, 0), at(0, 100), 4);
    frames(120);
    EXPECT_NEAR(y(), 0, 0.5f);
}

TEST_F(ScrollRectTest, TheWheelScrollsWithinTheRange) {
    struct Step {
        float wheel;  // pixels, positive away from the player
        float expected;
    };
    // The steps build on each other, y moving against the wheel's sign: 0 + 300 = 300, then 1300
    // is held at 700, 700 - 100 = 600, and -4400 is held at 0.
    const Step steps[] = {{-300, 300}, {-1000, 700}, {100, 600}, {5000, 0}};
    for (const Step& s : steps) {
        EventSystem::current().post({PointerAction::Scroll, 0, at(0, 0), {0, s.wheel}});
        frames(1);
        EXPECT_NEAR(y(), s.expected, 0.01f) << s.wheel;
    }
    // Over something else nothing scrolls.
    EventSystem::current().post({PointerAction::Scroll, 0, at(250, 0), {0, -300}});
    // The view reaches only 100 to either side of the centre, so 250 misses it. A hit would have
    // moved the content to 300.
    frames(1);
    EXPECT_NEAR(y(), 0, 0.01f);
}

TEST_F(ScrollRectTest, ButtonsInsideStillClickWhenNotDragged) {
    auto item = box("item", content, 0, 450, 100, 50);  // 50 below the content's top
    item->addComponent<ClickOnly>(&log);
    // The content's top is 150 above the screen centre and the item 50 below that, so the point is
    // (270, 580).
    const Vec2 p = ScriptedInput::centreOf(*item);
    EventSystem::current().post({PointerAction::Down, 0, p});
    EventSystem::current().post({PointerAction::Up, 0, p});
    frames(1);
    EXPECT_EQ(log, "down:item up:item click:item");
}

TEST(ScrollRectTemplate, LoadsFromJsonAndRejectsBadValues) {
    // The loaders are looked up by name below, so they must be registered first.
    registerInputComponents();
    TemplateContext ctx{"Collect.json", "Collect/scrollRect", nullptr, nullptr};
    auto node = Node::createUI("scrollRect", nullptr);
    auto content = Node::createUI("content", Node::createUI("viewport", node));
    (*ComponentLoaders::find("RectMask"))(*node, nlohmann::json::parse(R"({"padding": 4})"), ctx);
    (*ComponentLoaders::find("ScrollRect"))(
        *node, nlohmann::json::parse(R"({"content": "viewport/content", "viewport": "viewport",
                                         "movementType": "Clamped", "decelerationRate": 0.2})"),
        ctx);
    auto* s = node->getComponent<ScrollRect>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->movementType, ScrollRect::MovementType::Clamped);
    EXPECT_FLOAT_EQ(s->decelerationRate, 0.2f);
    EXPECT_FLOAT_EQ(node->getComponent<RectMask>()->padding, 4);
    // The loader was given paths, not nodes, so the content is compared only after this first use.
    s->setVerticalNormalizedPosition(0.5f);  // resolves the paths
    EXPECT_EQ(s->content, content);

    // An unknown movement type, a string where a flag belongs, and no content. The first two do
    // name a content, so its absence cannot be what gets them refused.
    const char* bad[] = {R"({"content": "c", "movementType": "Bouncy"})", R"({"vertical": "yes", "content": "c"})",
                         R"({})"};
    for (const char* b : bad) {
        auto n = Node::createUI("scrollRect", nullptr);
        try {
            (*ComponentLoaders::find("ScrollRect"))(*n, nlohmann::json::parse(b), ctx);
            ADD_FAILURE() << "accepted " << b;
        } catch (const TemplateError& e) {
            // rfind from position 0 tests for a prefix: the message must open with the template's
            // file and node path.
            EXPECT_EQ(std::string(e.what()).rfind("Collect.json: Collect/scrollRect: ", 0), 0u) << e.what();
        }
    }
}

}  // namespace
