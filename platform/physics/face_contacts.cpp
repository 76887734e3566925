#include "platform/physics/face_contacts.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <cmath>

namespace platform::physics_detail {
namespace {

// A coin this close to parallel to a box face lies on it (cos 20°).
constexpr btScalar kParallel = btScalar(0.94);
// Two coins this close to parallel lie face on face (cos 5°): beyond it the rounded
// rims of two partly overlapping coins decide their nearest points.
constexpr btScalar kLevelCoins = btScalar(0.9962);
// A disc whose axis is this close to lying in the face (sin 20°) stands on its edge.
constexpr btScalar kSideOn = btScalar(0.342);

// A flat cylinder standing along its local y axis. Bullet rounds its rim by the
// margin: each face is flat out to `face`, and the shape reaches `half` along its
// axis.
struct Disc {
    btVector3 centre, axis, across;  // across: a direction in its plane
    btScalar face = 0, half = 0, coreHalf = 0, margin = 0;

    // How far the shape reaches from its centre in the unit direction u.
    btScalar extent(const btVector3& u) const {
        const btScalar along = axis.dot(u);
        return coreHalf * btFabs(along) + face * btSqrt(btMax(btScalar(0), 1 - along * along)) + margin;
    }
};

bool flatDisc(const btCollisionObjectWrapper* w, Disc& d) {
    const btCollisionShape* s = w->getCollisionShape();
    if (s->getShapeType() != CYLINDER_SHAPE_PROXYTYPE) return false;
    const auto* cyl = static_cast<const btCylinderShape*>(s);
    if (cyl->getUpAxis() != 1) return false;
    const btVector3 full = cyl->getHalfExtentsWithMargin();
    if (full.y() > btScalar(0.5) * full.x() || btFabs(full.x() - full.z()) > btScalar(1e-4) * full.x()) return false;
    const btTransform& t = w->getWorldTransform();
    d.centre = t.getOrigin();
    d.axis = t.getBasis().getColumn(1);
    d.across = t.getBasis().getColumn(0);
    d.margin = cyl->getMargin();
    d.face = full.x() - d.margin;
    d.half = full.y();
    d.coreHalf = full.y() - d.margin;
    return true;
}

// The part of v at right angles to the unit vector n.
btVector3 flatten(const btVector3& v, const btVector3& n) {
    return v - n * n.dot(v);
}

// A unit direction in the plane of n: v flattened if it is long enough, else
// fallback (itself at right angles to n).
btVector3 directionIn(const btVector3& v, const btVector3& n, const btVector3& fallback, btScalar minLength) {
    const btVector3 f = flatten(v, n);
    const btScalar l = f.length();
    if (l > minLength) return f / l;
    const btVector3 g = flatten(fallback, n);
    return g / g.length();
}

// The touch between a reference face (a plane with its outward normal, towards the
// disc) and the disc. Points are gathered first and reported by commit(), so that
// a touch found unclear on the way adds nothing.
class Touch {
public:
    Touch(const btVector3& normal, const btVector3& planePoint, const Disc& disc)
        : n_(normal), p0_(planePoint), d_(disc) {
        faceNormal_ = d_.axis.dot(n_) > 0 ? -d_.axis : d_.axis;
        faceCentre_ = d_.centre + faceNormal_ * d_.half;
    }

    // The disc's face looking towards the reference, and whether the two faces are
    // parallel enough to lie on each other.
    const btVector3& discFaceCentre() const { return faceCentre_; }
    const btVector3& discFaceNormal() const { return faceNormal_; }
    bool parallel() const { return -n_.dot(faceNormal_) >= kParallel; }

    // Where the disc's face dips nearest the reference face, or, on a level disc,
    // towards `level`.
    btVector3 dip(const btVector3& level) const {
        const btVector3 down = flatten(-n_, faceNormal_);
        return down.length() > btScalar(1e-3) ? down.normalized() : directionIn(level, faceNormal_, d_.across, 1e-3f);
    }

    // The disc's point nearest the reference plane at its rim in direction u (a unit
    // vector in its plane), if it lies over the reference face's flat part; of the
    // rim of the disc's other face if far.
    template <class Inside>
    bool rimPoint(const btVector3& u, const Inside& inside, bool far = false) {
        const btVector3 q = d_.centre + faceNormal_ * (far ? -d_.coreHalf : d_.coreHalf) + u * d_.face - n_ * d_.margin;
        const btScalar depth = (q - p0_).dot(n_);
        const btVector3 onReference = q - n_ * depth;
        if (!inside(onReference)) return false;
        keep(onReference, q, depth);
        return true;
    }

    // A point of the reference face, met along the normal by the disc's face, if it
    // meets the face's flat part.
    bool referencePoint(const btVector3& p) {
        const btScalar facing = n_.dot(faceNormal_);
        const btScalar depth = (faceCentre_ - p).dot(faceNormal_) / facing;
        const btVector3 onDisc = p + n_ * depth;
        if (flatten(onDisc - faceCentre_, faceNormal_).length2() > d_.face * d_.face * btScalar(1.0001)) return false;
        keep(p, onDisc, depth);
        return true;
    }

    // Reports the points gathered; the reference is a or b of the pair.
    void commit(bool referenceIsA, btManifoldResult* out) const {
        for (int i = 0; i < count_; ++i) {
            // Bullet wants the normal on b, pointing towards a, and the point on b.
            if (referenceIsA)
                out->addContactPoint(-n_, points_[i].onDisc, points_[i].depth);
            else
                out->addContactPoint(n_, points_[i].onReference, points_[i].depth);
        }
    }

private:
    struct Point {
        btVector3 onReference, onDisc;
        btScalar depth;
    };
    void keep(const btVector3& onReference, const btVector3& onDisc, btScalar depth) {
        if (count_ < kMaxPoints) points_[count_++] = {onReference, onDisc, depth};
    }

    static constexpr int kMaxPoints = 12;
    btVector3 n_, p0_, faceNormal_, faceCentre_;
    const Disc& d_;
    Point points_[kMaxPoints];
    int count_ = 0;
};

// A tilted disc touches with the lowest point of its rim; one standing on its edge
// against the face with both rims, the band between them being level. Unclear (and
// left to the general test) unless those points lie over the face's flat part.
template <class Inside>
bool tiltedRim(Touch& t, const Disc& d, const btVector3& n, const btVector3& u, const Inside& inside) {
    if (!t.rimPoint(u, inside)) return false;
    return btFabs(d.axis.dot(n)) >= kSideOn || t.rimPoint(u, inside, true);
}

// The rim of a level disc a quarter turn apart, the first at u0: its footing.
template <class Inside>
void levelRim(Touch& t, const btVector3& u0, const Inside& inside) {
    const btVector3 u1 = t.discFaceNormal().cross(u0);
    t.rimPoint(-u0, inside);
    t.rimPoint(u1, inside);
    t.rimPoint(-u1, inside);
}

// How far apart (negative: overlapping) reference disc r and disc d are along r's
// axis, with that axis turned towards d.
btScalar gapAlongAxis(const Disc& r, const Disc& d, btVector3& n) {
    const btVector3 between = d.centre - r.centre;
    n = r.axis.dot(between) >= 0 ? r.axis : -r.axis;
    return between.dot(n) - r.half - d.extent(n);
}

// Coin on coin: the face of one (the reference) under the other. Two level coins
// touch where their faces overlap, seen along the normal; the nearest point of that
// lens is the upper coin's lowest (at its dip), the lower rim's point under the dip,
// or a corner of the lens, and the rims and corners give the footing. A tilted
// coin touches with the lowest point of its rim.
bool discOnDisc(const Disc& a, const Disc& b, btManifoldResult* out) {
    btVector3 na, nb;
    const btScalar gapA = gapAlongAxis(a, b, na), gapB = gapAlongAxis(b, a, nb);
    const bool level = btFabs(a.axis.dot(b.axis)) >= kLevelCoins;
    // The reference is the face along which the two overlap least.
    const bool aRef = level || gapA >= gapB;
    const Disc& r = aRef ? a : b;
    const Disc& d = aRef ? b : a;
    const btVector3& n = aRef ? na : nb;
    const btScalar alongGap = aRef ? gapA : gapB;
    const btVector3 lateral = flatten(d.centre - r.centre, n);
    const btVector3 side = directionIn(lateral, n, r.across, btScalar(1e-6));
    if (alongGap < lateral.length() - r.face - r.margin - d.extent(side)) return false;

    const btVector3 refCentre = r.centre + n * r.half;
    Touch t(n, refCentre, d);
    // Near the rim the rounded edge may part them sooner than the face: kept a
    // margin inside.
    const btScalar faceR2 = (r.face - r.margin) * (r.face - r.margin);
    auto onFace = [&](const btVector3& p) { return flatten(p - refCentre, n).length2() <= faceR2; };
    const btVector3 dip = t.dip(-side);
    if (!level) {
        if (!tiltedRim(t, d, n, dip, onFace)) return false;
        t.commit(aRef, out);
        return true;
    }
    const btVector3 across = n.cross(side);
    bool nearest = t.rimPoint(dip, onFace);
    if (const btVector3 under = flatten(dip, n); under.length() > btScalar(1e-3))
        nearest |= t.referencePoint(refCentre + under.normalized() * r.face);
    // Where the lens's corners are nearest, the rounded rims meet: the general
    // test's. The corners still give footing.
    const btVector3 dCentre = t.discFaceCentre() - n * (t.discFaceCentre() - refCentre).dot(n);
    const btScalar l = flatten(dCentre - refCentre, n).length();
    if (l > btScalar(1e-4) && l < r.face + d.face && l > btFabs(r.face - d.face)) {
        const btScalar x = (l * l + r.face * r.face - d.face * d.face) / (2 * l);
        const btScalar y = btSqrt(btMax(btScalar(0), r.face * r.face - x * x));
        t.referencePoint(refCentre + side * x + across * y);
        t.referencePoint(refCentre + side * x - across * y);
    }
    if (!nearest) return false;
    levelRim(t, dip, onFace);
    // The reference's rim a quarter turn apart, the first towards the disc.
    t.referencePoint(refCentre + side * r.face);
    t.referencePoint(refCentre - side * r.face);
    t.referencePoint(refCentre + across * r.face);
    t.referencePoint(refCentre - across * r.face);
    t.commit(aRef, out);
    return true;
}

// Coin on a box face: a level coin whose whole footprint is on the face's flat
// part, or a tilted one whose lowest point is.
bool discOnBox(const Disc& d, const btCollisionObjectWrapper* boxWrap, bool boxIsA, btManifoldResult* out) {
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const btTransform& bt = boxWrap->getWorldTransform();
    const btMatrix3x3& basis = bt.getBasis();
    const btVector3 full = box->getHalfExtentsWithMargin();
    const btVector3 flat = full - btVector3(1, 1, 1) * box->getMargin();
    const btVector3 local = bt.invXform(d.centre);
    // The face along whose normal the two overlap least.
    int k = 0;
    btScalar gap[3];
    for (int j = 0; j < 3; ++j) {
        gap[j] = btFabs(local[j]) - full[j] - d.extent(basis.getColumn(j));
        if (gap[j] > gap[k]) k = j;
    }
    const btVector3 n = basis.getColumn(k) * (local[k] >= 0 ? 1 : -1);
    Touch t(n, bt.getOrigin() + n * full[k], d);
    auto onFace = [&](const btVector3& p) {
        const btVector3 q = bt.invXform(p);
        for (int j = 0; j < 3; ++j)
            if (j != k && btFabs(q[j]) > flat[j]) return false;
        return true;
    };
    const btVector3 dip = t.dip(d.across);
    if (!t.parallel()) {
        if (!tiltedRim(t, d, n, dip, onFace)) return false;
    } else {
        // Level: off the flat part the edge of the box carries the coin, which the
        // general test finds.
        for (int j = 0; j < 3; ++j)
            if (j != k && btFabs(local[j]) + d.extent(basis.getColumn(j)) > flat[j]) return false;
        t.rimPoint(dip, onFace);
        levelRim(t, dip, onFace);
    }
    t.commit(boxIsA, out);
    return true;
}

}  // namespace

bool faceContacts(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, btManifoldResult* out) {
    Disc da, db;
    const bool aDisc = flatDisc(a, da), bDisc = flatDisc(b, db);
    if (aDisc && bDisc) return discOnDisc(da, db, out);
    const int ta = a->getCollisionShape()->getShapeType(), tb = b->getCollisionShape()->getShapeType();
    if (aDisc && tb == BOX_SHAPE_PROXYTYPE) return discOnBox(da, b, false, out);
    if (bDisc && ta == BOX_SHAPE_PROXYTYPE) return discOnBox(db, a, true, out);
    return false;
}

}  // namespace platform::physics_detail
