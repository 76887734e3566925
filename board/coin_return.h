#pragma once
// The return chute in the housing under the turntable. The turntable sheds coins
// all round its rim; those that fall off its back and sides drop into the
// housing, where the chute takes them in and lets them out again, after the time
// the run through it takes and one every few frames, through the mouths in the
// housing's front, onto the sliding blocks.
// (There is no room round the turntable for a slope steep enough to carry a heap
// of coins to the front: without the chute they would queue behind it.)
//
// An item in the chute stays one of the board's items, hidden where it fell
// in: saved there, it is taken in again when the board is restored.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/node.h"

namespace platform {
class Rigidbody;
}

class CoinReturn {
public:
    // `intake`: the box inside the housing (the node's local position is its
    // centre, its scale its size, in the board's frame); `mouths`: where items
    // come out, in turn.
    CoinReturn(const platform::NodePtr& intake, std::vector<platform::NodePtr> mouths);

    // Once a frame: takes in the items that have fallen into the intake and lets
    // the first one waiting out when its turn has come.
    void step(const std::vector<std::shared_ptr<platform::Rigidbody>>& items);
    // Takes in the items that lie in the intake, at once (a board just restored:
    // they wait hidden, without a body in the world).
    void takeIn(const std::vector<std::shared_ptr<platform::Rigidbody>>& items);
    // Whether a place (in the board's frame) lies inside the intake.
    bool inIntake(platform::Vec3 p) const;
    // Forgets the items waiting (the board has destroyed them).
    void clear();
    size_t waiting() const { return queue_.size(); }

    static constexpr int kTransit = 45;  // frames from falling in to coming out, at least
    static constexpr int kInterval = 8;  // frames between two items let out

private:
    void release(platform::Rigidbody& rb);

    platform::Vec3 lo_{}, hi_{};
    std::vector<platform::NodePtr> mouths_;
    struct Waiting {
        std::weak_ptr<platform::Rigidbody> item;
        int64_t due;  // the step it may come out at
    };
    std::deque<Waiting> queue_;
    int64_t steps_ = 0;
    int64_t nextOut_ = 0;  // the first step the next item may come out at
    size_t nextMouth_ = 0;
};
