// The built-in starting heap: its composition and extent, at rest on a machine
// that stands still, and quiet on a machine that runs.
#include <unordered_map>

#include "tests/board/board_fixture.h"

namespace board_test {

namespace {

// Items per kind, 482 in all, which is the count the tests below expect on a freshly shown board.
const std::map<std::string, size_t> kComposition{{"金币", 473}, {"钻石", 4}, {"宝箱10", 1},
                                                 {"宝箱50", 2}, {"如意", 1},  {"炸弹", 1}};

}  // namespace

TEST(StartingLayout, HoldsItsCompositionWithinItsExtentAndThePrizesNearTheFront) {
    const auto previous = platform::AssetsDir::get();
    // The assets directory is global to the process. It is put back right after the load, before
    // an assertion can return early and leave the next test with the wrong one.
    platform::AssetsDir::set(SG_BUILD_ASSETS_DIR);
    const auto layout = D3::startingLayout();
    platform::AssetsDir::set(previous);
    std::map<std::string, size_t> counts;
    for (const auto& [kind, list] : layout) {
        // An item is six whole numbers, x, y, z and then three angles, in ten-thousandths: -69000
        // reads as -6.9. The assertion also keeps list[i + 5] within the list.
        ASSERT_EQ(list.size() % 6, 0u) << kind;
        counts[kind] = list.size() / 6;
        for (size_t i = 0; i < list.size(); i += 6) {
            const float x = static_cast<float>(list[i]) * 1e-4f, y = static_cast<float>(list[i + 1]) * 1e-4f,
                        z = static_cast<float>(list[i + 2]) * 1e-4f;
            EXPECT_TRUE(x >= -2.69f && x <= 2.67f && y >= -0.05f && y <= 2.84f && z >= -6.90f && z <= 2.45f)
                << kind << " at " << x << ", " << y << ", " << z;
            if (kind != "金币") {
                EXPECT_TRUE(z >= -6.55f && z <= -4.95f) << kind << " lies near the front edge, not at " << z;
            }
            // The upper bound is inclusive because an angle such as 359.99996 rounds to 3600000.
            for (int k = 3; k < 6; ++k) EXPECT_TRUE(list[i + k] >= 0 && list[i + k] <= 3600000) << "an angle of [0, 360), rounded";
        }
    }
    EXPECT_EQ(counts, kComposition);
}

TEST_F(BoardTest, TheHeapOnAStillMachineStaysAtRest) {
    // Held before the game is shown, so that no moving part can push the heap in the very first
    // frame.
    d3()->holdMovingParts(true);
    showGame();
    ASSERT_EQ(itemCount(), 482u);
    frames(59);  // the first second
    std::unordered_map<platform::Node*, Vec3> at;
    for (const NodePtr& n : itemNodes()) at[n.get()] = n->localPosition();
    float moved = 0;
    std::string what;
    // Positions are compared with those after the first second, not with the frame before, so a
    // slow creep adds up and is caught too.
    for (int i = 0; i < 9 * 60; ++i) {
        frames(1);
        for (const NodePtr& n : itemNodes()) {
            const float d = length(n->localPosition() - at[n.get()]);
            if (d > moved) {
                moved = d;
                what = n->name();
            }
        }
    }
    EXPECT_LE(moved, 0.01f) << what << " moved";
    EXPECT_EQ(itemCount(), 482u) << "nothing falls off";
}

TEST_F(BoardTest, TheHeapOnARunningMachineNeitherJumpsNorLeavesButOverTheEdges) {
    showGame();
    struct Track {
        NodePtr node;
        float y0, rise = 0;
        Vec3 last;
        bool fell = false;  // below the board: collected or lost, whatever it does next
    };
    std::vector<Track> tracks;
    for (const NodePtr& n : itemNodes()) tracks.push_back({n, n->localPosition().y, 0, n->localPosition(), false});
    int bloodLost = 0;
    std::vector<int32_t> blood;
    for (size_t i = 0; i < 6; ++i) blood.push_back(role(i)->__role->blood);
    for (int f = 0; f < 20 * 60; ++f) {
        frames(1);
        for (Track& t : tracks) {
            if (t.fell || !t.node || t.node->destroyed()) continue;
            const Vec3 p = t.node->localPosition();
            if (p.y < -1.f) {  // a collected prize then rises in front of the player
                // Once marked, the item is skipped, so last keeps its final position at or above y
                // = -1 and a later rise does not count as a jump.
                t.fell = true;
                continue;
            }
            t.rise = std::max(t.rise, p.y - t.y0);
            t.last = p;
        }
    }
    for (size_t i = 0; i < 6; ++i) bloodLost += blood[i] - role(i)->__role->blood;
    size_t left = 0;
    for (const Track& t : tracks) {
        EXPECT_LE(t.rise, 0.3f) << t.node->name() << " rose from " << t.y0;
        if (!t.fell && !t.node->destroyed() && t.node->parent()) continue;
        ++left;
        // An item that is gone must last have been seen past the front or at a side: x 2.7 with z
        // -3 passes, while x 1 with z -3 means it sank through or vanished.
        EXPECT_TRUE(t.last.z < -6.9f || std::fabs(t.last.x) > 2.6f)
            << t.node->name() << " left the board from inside, at " << t.last.x << ", " << t.last.z;
    }
    // How many items leave is recorded with the test result and not asserted; only where they
    // leave is.
    RecordProperty("left", static_cast<int>(left));
    EXPECT_EQ(bloodLost, 0) << "the heap alone does not wear the roles down";
}

}  // namespace board_test
