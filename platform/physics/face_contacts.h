#pragma once
// Internal to platform/physics. Contact points of a flat cylinder (a coin) on the
// face of a box or on the face of another flat cylinder, found directly: the
// general convex test (GJK) finds one point per call and takes its longest on a
// face resting on a face, which is what most pairs of a coin heap are.
//
// A coin lying level on the face (within 20° of it on a box, 5° on another coin)
// gets every corner of its footing at once (the manifold keeps four), so it stands
// firm from the step it lands; a tilted one touches with the lowest point of its
// rim, one standing on its edge with both rims. Only clear cases are taken: the
// face must be the direction in which the two overlap least, and the nearest point
// must lie on the face's flat part (a margin inside a coin's rounded rim; on a box,
// a level coin's whole footprint). Everything else is left to the general test.
#include <btBulletCollisionCommon.h>

namespace platform::physics_detail {

// Adds the contact points of a face-on-face touch between a and b to out and
// returns true; returns false, adding nothing, when the pair is not such a touch.
bool faceContacts(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, btManifoldResult* out);

}  // namespace platform::physics_detail
