#pragma once
// Internal to platform/physics. Bullet's contact solver gives every contact point
// of a pair that has rolling friction three extra rows (one against spinning, two
// against rolling), solved at every iteration beside the point's own push and
// friction: for a heap of coins, most of the solver's work. Resisting the pair's
// turn needs one such point, not four: this solver keeps the rows on the deepest
// point of each pair only, with the pair's whole share of rolling and spinning
// friction (the coefficients times the number of points), so the turn is held
// back as firmly as before.
#include <btBulletDynamicsCommon.h>

namespace platform::physics_detail {

class ContactSolver : public btSequentialImpulseConstraintSolver {
public:
    // Off: Bullet's rows on every point (set from the world's settings).
    static inline bool oneTurnPointPerPair = true;

protected:
    void convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) override;
};

}  // namespace platform::physics_detail
