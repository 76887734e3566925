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

void ContactSolver::solveGroupCacheFriendlySplitImpulseIterations(btCollisionObject**, int, btPersistentManifold**, int,
                                                                 btTypedConstraint**, int, const btContactSolverInfo& info,
                                                                 btIDebugDraw*) {
    if (!info.m_splitImpulse) return;
    // In Bullet's order; a row without penetration pushes nothing and reports a
    // residual of nothing, so leaving it out changes no result.
    penetrating_.resize(0);
    for (int j = 0; j < m_tmpSolverContactConstraintPool.size(); ++j) {
        const btSolverConstraint& c = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
        if (c.m_rhsPenetration) penetrating_.push_back(&c);
    }
    for (int iteration = 0; iteration < info.m_numIterations; ++iteration) {
        btScalar residual2 = 0;
        for (int j = 0; j < penetrating_.size(); ++j) {
            const btSolverConstraint& c = *penetrating_[j];
            const btScalar r = resolveSplitPenetrationImpulse(m_tmpSolverBodyPool[c.m_solverBodyIdA],
                                                              m_tmpSolverBodyPool[c.m_solverBodyIdB], c);
            residual2 = btMax(residual2, r * r);
        }
        if (residual2 <= info.m_leastSquaresResidualThreshold || iteration >= info.m_numIterations - 1) break;
    }
}

}  // namespace platform::physics_detail
