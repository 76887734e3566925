// Collision events: the touches of pairs with a listener are remembered from
// sub-step to sub-step, and a pair that begins to touch is told once a frame
// (onCollisionBegin on both sides).
#include "platform/physics/world.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/physics/collision_listener.h"

namespace platform::physics_detail {

// A body that starts listening already touches some others: those touches are not
// new, so they are not reported. The same holds for a listener entering the world:
// what it lies against when it appears is its footing (takeFooting).
void World::adoptTouches(Record& r) {
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (m->getBody0() != r.body.get() && m->getBody1() != r.body.get()) continue;
        Record* ra = recordOfObject(m->getBody0());
        Record* rb = recordOfObject(m->getBody1());
        if (!ra || !rb || !touching(*m)) continue;
        const Touch t{std::make_pair(std::min(ra->id, rb->id), std::max(ra->id, rb->id)), subSteps_};
        auto it = std::lower_bound(touchPrev_.begin(), touchPrev_.end(), t);
        if (it == touchPrev_.end() || it->ids != t.ids) touchPrev_.insert(it, t);
        else it->last = subSteps_;
    }
}

void World::takeFooting(Record& r) {
    if (r.footingPending) return;
    r.footingPending = true;
    ++footingPending_;
}

const World::Touch* World::knownTouch(std::pair<uint64_t, uint64_t> ids) const {
    const auto it = std::lower_bound(touchPrev_.begin(), touchPrev_.end(), Touch{ids, 0});
    return it != touchPrev_.end() && it->ids == ids ? &*it : nullptr;
}

void World::deliverEvents() {
    if (events_.empty()) return;
    // Several sub-steps may report the same pair; each pair is told once a frame.
    auto events = std::move(events_);
    events_.clear();
    std::vector<std::pair<uint64_t, uint64_t>> told;
    for (const Event& e : events) {
        const auto pr = std::make_pair(e.ida, e.idb);
        if (std::find(told.begin(), told.end(), pr) != told.end()) continue;
        told.push_back(pr);
        auto tell = [](const std::shared_ptr<Node>& self, const std::shared_ptr<Node>& other) {
            if (!self || !other || self->destroyed()) return;
            // Copy: a listener may add or remove components.
            const auto comps = self->components();
            for (const auto& c : comps)
                if (auto* l = dynamic_cast<CollisionListener*>(c.get()); l && !c->destroyed()) l->onCollisionBegin(other);
        };
        tell(e.a, e.b);
        tell(e.b, e.a);
    }
}

}  // namespace platform::physics_detail
