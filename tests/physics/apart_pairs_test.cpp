// Pairs found apart are passed over until their bodies have travelled the gap
// between them. However the gap closes — a body turning about a far pivot, one
// sliding, one thrown, one placed by code — the pair meets as soon as it touches,
// as it does when every pair is tested at every sub-step.
#include <cmath>
#include <cstdint>
#include <functional>

#include "tests/physics/physics_fixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, APairApartMeetsAsSoonAsItsGapCloses) {
    struct Case {
        const char* what;
        // Builds what comes at the coin resting at the origin, and moves it each frame.
        std::function<std::function<void(int)>()> build;
    };
    const Case cases[] = {
        {"a bar turning about its middle, 1.5 away",
         [this] {
             auto bar = Node::create("bar", root);
             bar->setLocalPosition({-1.5f, 0.1f, 0});
             bar->setLocalEulerAngles({0, 40, 0});
             bar->addComponent<BoxCollider>(Vec3{3.5f, 0.2f, 0.05f});
             bar->addComponent<Rigidbody>()->setKinematic(true);
             return std::function<void(int)>([bar](int f) { bar->setLocalEulerAngles({0, 40.f - 1.f * float(f), 0}); });
         }},
        {"a block sliding in",
         [this] {
             auto block = Node::create("block", root);
             block->setLocalPosition({0, 0.1f, 1.2f});
             block->addComponent<BoxCollider>(Vec3{0.6f, 0.2f, 0.2f});
             block->addComponent<Rigidbody>()->setKinematic(true);
             return std::function<void(int)>(
                 [block](int f) { block->setLocalPosition({0, 0.1f, 1.2f - 0.02f * float(f)}); });
         }},
        {"a coin thrown at it",
         [this] {
             auto thrown = coin("thrown", {0, 0.035f, 2.5f});
             auto* rb = thrown->getComponent<Rigidbody>();
             return std::function<void(int)>([rb](int f) {
                 if (f == 40) rb->setVelocity({0, 0, -6});
             });
         }},
        {"a wall placed by code",
         [this] {
             auto wall = Node::create("wall", root);
             wall->setLocalPosition({0, 0.3f, 0.33f});
             wall->addComponent<BoxCollider>(Vec3{1, 0.6f, 0.2f});
             return std::function<void(int)>([wall](int f) {
                 if (f == 40) wall->setLocalPosition({0, 0.3f, 0.25f});
             });
         }},
    };
    int64_t passed = 0;
    for (const Case& c : cases) {
        Vec3 end[2];
        for (int everyPair = 0; everyPair < 2; ++everyPair) {
            SetUp();
            // 0: pairs apart passed over; 1: every pair tested at every sub-step.
            Physics::settings().contactReuseDistance = everyPair ? 0.f : 0.001f;
            floor();
            auto target = coin("target", {0, 0.035f, 0});
            auto move = c.build();
            frames(20);  // the coin rests, its pairs found apart
            for (int f = 0; f < 120; ++f) {
                move(f);
                frames(1);
            }
            end[everyPair] = target->position();
            if (!everyPair) passed += Physics::stats().contactsPassed;
        }
        EXPECT_GT(length(end[1]), 0.05f) << c.what << ": the coin was not hit";
        EXPECT_LT(length(end[0] - end[1]), 0.05f) << c.what << ": the coin went elsewhere with pairs passed over";
    }
    EXPECT_GT(passed, 0) << "no pair was passed over";
}

}  // namespace
}  // namespace physics_test
