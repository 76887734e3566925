// BulletWorld: the parts of Bullet's step the world replaces. Collision
// detection is timed by phase; there are no islands; the awake bodies and the
// contacts among them and with what cannot move are handed to the solver as one
// group.
#include "platform/physics/world.h"

#include <chrono>
#include <vector>

namespace platform::physics_detail {

void BulletWorld::performDiscreteCollisionDetection() {
    auto t0 = std::chrono::steady_clock::now();
    pairDispatcher_->alert();
    updateAabbs();
    computeOverlappingPairs();
    times.broadphase += msSince(t0);
    t0 = std::chrono::steady_clock::now();
    if (btDispatcher* d = getDispatcher()) d->dispatchAllCollisionPairs(m_broadphasePairCache->getOverlappingPairCache(), getDispatchInfo(), d);
    times.contacts += msSince(t0);
}

void BulletWorld::calculateSimulationIslands() {
    // Islands are Bullet's unit of sleep; bodies here rest one by one (see
    // settleBodies), so the awake bodies are solved as one group instead.
}

void BulletWorld::solveConstraints(btContactSolverInfo& info) {
    const auto t0 = std::chrono::steady_clock::now();
    moving_.clear();
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!o->isStaticOrKinematicObject() && o->isActive()) moving_.push_back(o);
    }
    touching_.clear();
    btDispatcher& d = *getDispatcher();
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        const bool aMoves = !a->isStaticOrKinematicObject(), bMoves = !b->isStaticOrKinematicObject();
        // Only the bodies gathered above may be solved (the solver numbers them).
        if ((!aMoves && !bMoves) || (aMoves && !a->isActive()) || (bMoves && !b->isActive())) continue;
        if (!d.needsResponse(a, b)) continue;
        touching_.push_back(m);
    }
    m_constraintSolver->prepareSolve(int(moving_.size()), int(touching_.size()));
    if (!moving_.empty())
        m_constraintSolver->solveGroup(moving_.data(), int(moving_.size()), touching_.data(), int(touching_.size()),
                                       nullptr, 0, info, m_debugDrawer, &d);
    m_constraintSolver->allSolved(info, m_debugDrawer);
    times.solver += msSince(t0);
}

}  // namespace platform::physics_detail
