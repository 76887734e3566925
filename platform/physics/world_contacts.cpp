// The contact walk after each sub-step: every manifold with a touch tells
// which listener pairs touch (new ones become events), which resting bodies are
// disturbed and must wake, and which bodies lie on a moving kinematic body.
#include "platform/physics/world.h"

#include <algorithm>
#include <cmath>

namespace platform::physics_detail {

// After a sub-step: which listener pairs touch, which resting bodies must wake,
// which bodies are carried by moving kinematic ones.
void World::scanManifolds() {
    touchNow_.clear();
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        Record* ra = recordOfObject(m->getBody0());
        Record* rb = recordOfObject(m->getBody1());
        if (!ra || !rb) continue;
        const bool listened = ra->hasListeners || rb->hasListeners;
        // Two bodies that both rest or never move can wake nothing; two that both move
        // freely have nothing to tell each other.
        if (!listened) {
            if (!m->getBody0()->isActive() && !m->getBody1()->isActive()) continue;
            auto free = [](const Record& r) { return r.isDynamic() && !r.resting && !r.riding(); };
            if (free(*ra) && free(*rb)) continue;
        }
        if (listened) {
            const auto pr = std::make_pair(std::min(ra->id, rb->id), std::max(ra->id, rb->id));
            const bool known = knownTouch(pr) != nullptr;
            if (known ? touching(*m, settings.touchHold) : touching(*m)) {
                touchNow_.push_back({pr, subSteps_});
                if (!known && !ra->footingPending && !rb->footingPending) {
                    Record* first = ra->id < rb->id ? ra : rb;
                    Record* second = first == ra ? rb : ra;
                    events_.push_back({first->node.lock(), second->node.lock(), first->id, second->id});
                }
            }
        }
        if (!touching(*m)) continue;

        // x wakes when o presses into it or moves along it; relative is how fast o
        // moves at the contact as x sees it.
        auto disturbed = [&](Record& x, Record& o, bool xIsA) {
            const btRigidBody& xb = *x.body;
            const btRigidBody& ob = *o.body;
            for (int j = 0; j < np; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() < -settings.wakePenetration) {
                    wake(x, &wakes_.pressed);
                    return;
                }
                const btVector3 p = xIsA ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA();
                btVector3 rel = ob.getVelocityInLocalPoint(p - ob.getCenterOfMassPosition());
                if (x.riding()) rel -= xb.getVelocityInLocalPoint(p - xb.getCenterOfMassPosition());
                if (rel.length2() > settings.wakeSpeed * settings.wakeSpeed) {
                    wake(x, &wakes_.slid);
                    return;
                }
            }
        };
        auto check = [&](Record& x, Record& o, bool xIsA) {
            if (!x.isDynamic()) return;
            if (x.riding()) {
                // Anything that does not travel with its carrier disturbs a rider.
                if (&o == x.carrier || o.carrier == x.carrier) return;
                disturbed(x, o, xIsA);
                return;
            }
            if (Record* c = movingCarrier(o)) {
                if (x.resting) wake(x, &wakes_.kinematic);
                // Only what lies on top of a moving body travels with it; what it
                // pushes sideways (a heap before a sliding block) must be pushed,
                // and left behind when the block draws back.
                if (!supportedBy(*m, xIsA, np)) return;
                x.carried = true;
                if (!x.carrierCandidate) x.carrierCandidate = c;
                return;
            }
            if (x.resting && o.isDynamic() && !o.resting) disturbed(x, o, xIsA);
        };
        check(*ra, *rb, true);
        check(*rb, *ra, false);
    }
    if (footingPending_ > 0) {
        for (auto& rp : records_) rp->footingPending = false;
        footingPending_ = 0;
    }
    // Touches not seen in this sub-step are kept until they have been apart for
    // touchGrace.
    const auto grace = int64_t(std::ceil(settings.touchGrace / std::max(1e-4f, settings.subStep)));
    for (const Touch& t : touchPrev_)
        if (subSteps_ - t.last <= grace) touchNow_.push_back(t);
    // Seen now first, so that unique keeps this sub-step's entry.
    std::stable_sort(touchNow_.begin(), touchNow_.end());
    touchNow_.erase(std::unique(touchNow_.begin(), touchNow_.end(),
                                [](const Touch& a, const Touch& b) { return a.ids == b.ids; }),
                    touchNow_.end());
    std::swap(touchPrev_, touchNow_);
}

}  // namespace platform::physics_detail
