// The broadphase's pairs: none between bodies that cannot move and do not
// listen (the filter, and the purge once bodies have come to rest), and a woken
// body's pairs found again around it.
#include "platform/physics/world.h"

#include <utility>
#include <vector>

namespace platform::physics_detail {

bool World::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    const Record* ra = recordOfObject(static_cast<const btCollisionObject*>(a->m_clientObject));
    const Record* rb = recordOfObject(static_cast<const btCollisionObject*>(b->m_clientObject));
    if (!ra || !rb) return true;
    // Passengers travel with their carrier and with each other: nothing to collide.
    if ((ra->carrier && (ra->carrier == rb->carrier || ra->carrier == rb)) || (rb->carrier && rb->carrier == ra))
        return false;
    return ra->active() || rb->active();
}

void World::purgeIdlePairs() {
    purgePairs_ = false;
    btOverlappingPairCache* cache = world_->getPairCache();
    std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> idle;
    const btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
        if (!pairFilter_.needBroadphaseCollision(pairs[i].m_pProxy0, pairs[i].m_pProxy1))
            idle.emplace_back(pairs[i].m_pProxy0, pairs[i].m_pProxy1);
    for (auto& [a, b] : idle) cache->removeOverlappingPair(a, b, dispatcher_.get());
}

// Woken bodies are paired anew with everything their boxes overlap (their pairs
// with resting and static bodies were dropped). Asking the broadphase what lies
// around each costs a tree walk; taking the body out of the world and back would
// walk every pair of the world, and throw away its contacts with the bodies that
// kept theirs.
void World::repairPairs() {
    struct Around : btBroadphaseAabbCallback {
        btOverlappingPairCache* cache = nullptr;
        btBroadphaseProxy* self = nullptr;
        bool process(const btBroadphaseProxy* p) override {
            // The cache asks the pair filter first and keeps no pair twice.
            if (p != self) cache->addOverlappingPair(self, const_cast<btBroadphaseProxy*>(p));
            return true;
        }
    } around;
    around.cache = world_->getPairCache();
    for (auto& rp : records_) {
        Record& r = *rp;
        if (!r.repair) continue;
        r.repair = false;
        if (!r.inWorld) continue;
        btRigidBody& b = *r.body;
        around.self = b.getBroadphaseHandle();
        broadphase_->aabbTest(around.self->m_aabbMin, around.self->m_aabbMax, around);
        if (r.isKinematic() || r.riding()) {
            b.forceActivationState(DISABLE_DEACTIVATION);
            continue;
        }
        b.setGravity(r.rb && r.rb->useGravity() ? world_->getGravity() : btVector3(0, 0, 0));
        b.forceActivationState(ACTIVE_TAG);
    }
}

}  // namespace platform::physics_detail
