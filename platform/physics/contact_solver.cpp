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
            int deepest = -1, points = 0;
            for (int j = 0; j < m.getNumContacts(); ++j) {
                const btManifoldPoint& p = m.getContactPoint(j);
                if (p.getDistance() > m.getContactProcessingThreshold()) continue;
                ++points;
                if (deepest < 0 || p.getDistance() < m.getContactPoint(deepest).getDistance()) deepest = j;
            }
            for (int j = 0; j < m.getNumContacts(); ++j) {
                btManifoldPoint& p = m.getContactPoint(j);
                p.m_combinedRollingFriction = j == deepest ? rolling * btScalar(points) : 0;
                p.m_combinedSpinningFriction = j == deepest ? spinning * btScalar(points) : 0;
            }
        }
    }
    btSequentialImpulseConstraintSolver::convertContacts(manifolds, count, info);
}

}  // namespace platform::physics_detail
