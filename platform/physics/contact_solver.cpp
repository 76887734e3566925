#include "platform/physics/contact_solver.h"

namespace platform::physics_detail {

void ContactSolver::convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) {
    if (oneTurnPointPerPair) {
        for (int i = 0; i < count; ++i) {
            btPersistentManifold& m = *manifolds[i];
            // Points are kept from step to step and refreshed in place: the shares
            // are set again every time from the two bodies' coefficients.
            const btScalar rolling = btManifoldResult::calculateCombinedRollingFriction(m.getBody0(), m.getBody1());
            const btScalar spinning = btManifoldResult::calculateCombinedSpinningFriction(m.getBody0(), m.getBody1());
            // The deepest point carries the rows for every point of the pair.
            int deepest = -1, points = 0;
            for (int j = 0; j < m.getNumContacts(); ++j) {
                const btScalar d = m.getContactPoint(j).getDistance();
                if (d > m.getContactProcessingThreshold()) continue;
                ++points;
                if (deepest < 0 || d < m.getContactPoint(deepest).getDistance()) deepest = j;
            }
            const btScalar share = btScalar(points);
            for (int j = 0; j < m.getNumContacts(); ++j) {
                btManifoldPoint& p = m.getContactPoint(j);
                p.m_combinedRollingFriction = j == deepest ? rolling * share : 0;
                p.m_combinedSpinningFriction = j == deepest ? spinning * share : 0;
            }
        }
    }
    btSequentialImpulseConstraintSolver::convertContacts(manifolds, count, info);
}

}  // namespace platform::physics_detail
