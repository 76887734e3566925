#pragma once
// Internal to platform/physics. Bullet's contact solver gives every contact point
// of a pair that has rolling friction three extra rows (one against spinning, two
// against rolling), solved at every iteration beside the point's own push and
// friction: for a heap of coins, most of the solver's work. Resisting the pair's
// turn needs one such point, not four: this solver keeps the rows on the deepest
// point of each pair only, its coefficients times the number of points: the turn
// is held back at least as firmly (firmer where one point bears most of the
// weight: a coin rolling on its rim stops sooner).
#include <btBulletDynamicsCommon.h>

namespace platform::physics_detail {

class ContactSolver : public btSequentialImpulseConstraintSolver {
public:
    // Off: Bullet's rows on every point (set from the world's settings).
    static inline bool oneTurnPointPerPair = true;

protected:
    void convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) override;
    // Bullet's split-impulse iterations, over the contact rows that have
    // penetration to push out only: the others do nothing at every iteration.
    void solveGroupCacheFriendlySplitImpulseIterations(btCollisionObject** bodies, int numBodies,
                                                       btPersistentManifold** manifolds, int numManifolds,
                                                       btTypedConstraint** constraints, int numConstraints,
                                                       const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;

private:
    btAlignedObjectArray<const btSolverConstraint*> penetrating_;
};

}  // namespace platform::physics_detail
