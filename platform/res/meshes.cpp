/*
 * Builds triangle meshes for basic solids, surfaces of revolution and extruded outlines, from
 * plain arguments or from a JSON description. Each shape function checks its arguments, feeds
 * vertices and faces to a Builder of its own and takes the mesh out with done. Round shapes are
 * stacks of vertex rings joined by quads; an extrusion cuts its outline into triangles for two
 * caps and adds walls between them. fromDescription reads a shape's fields through Desc, rejects
 * those nobody read, then calls the shape function. Bad input ends in std::invalid_argument.
 */
#include "platform/res/meshes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/res/json_number.h"

namespace platform {
namespace {

constexpr float kTau = 6.2831855f;
// These limits bound the size of a mesh: a sphere at both maxima has 257 * 129 = 33153 vertices.
constexpr int kMaxSegments = 256;
constexpr int kMaxRings = 128;
// Bounds the work on an outline, where the crossing test compares edges in pairs and ear clipping
// rescans the remaining corners for each triangle.
constexpr size_t kMaxPoints = 256;

// Collects one mesh. Positions, normals and uvs grow together in vert, so one index is valid in
// all three; faces refer to vertices by the indices vert returned.
struct Builder {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();

    uint32_t vert(Vec3 p, Vec3 n, Vec2 uv) {
        mesh->positions.push_back(p);
        mesh->normals.push_back(n);
        mesh->uvs.push_back(uv);
        return static_cast<uint32_t>(mesh->positions.size() - 1);
    }
    // Adds a triangle wound so that its face normal agrees with its vertex
    // normals; triangles without area (at a pole, say) are left out.
    void tri(uint32_t a, uint32_t b, uint32_t c) {
        const auto& P = mesh->positions;
        const auto& N = mesh->normals;
        const Vec3 face = cross(P[b] - P[a], P[c] - P[a]);
        // The squared length of the cross product is the square of twice the area, hence the tiny
        // threshold. Dropping such faces lets callers join rings that shrink to a point without a
        // special case.
        if (dot(face, face) < 1e-18f) return;
        if (dot(face, N[a] + N[b] + N[c]) < 0) std::swap(b, c);
        mesh->indices.insert(mesh->indices.end(), {a, b, c});
    }
    // The corners must follow one another round the edge, in either direction, since tri settles
    // the winding. Where two neighbouring corners coincide, as at the tip of a cone, one of the
    // two triangles has no area and drops out.
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    // Call it last and once: the bounds are computed from the vertices added so far, and the mesh
    // is moved out, leaving the builder without one.
    std::shared_ptr<Mesh> done(std::string name, bool closed = true) {
        mesh->name = std::move(name);
        mesh->closed = closed;
        mesh->computeBounds();
        return std::move(mesh);
    }
};

void needPositive(float v, const char* what) {
    // Written as !(v > 0) rather than v <= 0 so that NaN, for which every comparison is false, is
    // refused too.
    if (!(v > 0) || !std::isfinite(v)) throw std::invalid_argument(std::string(what) + " must be greater than 0");
}
void needSegments(int v, int min, int max, const char* what) {
    if (v < min || v > max)
        throw std::invalid_argument(std::string(what) + " must be from " + std::to_string(min) + " to " +
                                    std::to_string(max));
}

// A ring of vertices of the surface of revolution at height y and radius r.
void ring(Builder& b, float r, float y, Vec2 normal2d, float v, int segments, std::vector<uint32_t>& out) {
    out.clear();
    // Makes segments + 1 vertices. The last lies where the first does but has u = 1 instead of 0;
    // with a shared vertex the final strip would run the texture backwards from nearly 1 to 0.
    for (int i = 0; i <= segments; ++i) {
        // The angle starts at +z and turns towards +x: with 4 segments, i = 1 lands at (r, y, 0)
        // with u = 0.25.
        const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        const float s = std::sin(a), c = std::cos(a);
        out.push_back(b.vert({r * s, y, r * c}, normalize({normal2d.x * s, normal2d.y, normal2d.x * c}),
                             {static_cast<float>(i) / static_cast<float>(segments), v}));
    }
}

// Both rings must come from the same segment count, as hi is indexed by the size of lo. The bound
// is written i + 1 < size so that an empty ring does not wrap below zero.
void joinRings(Builder& b, const std::vector<uint32_t>& lo, const std::vector<uint32_t>& hi) {
    for (size_t i = 0; i + 1 < lo.size(); ++i) b.quad(lo[i], lo[i + 1], hi[i + 1], hi[i]);
}

// A flat cap as a fan around a centre vertex. It makes rim vertices of its own instead of reusing
// the side's ring, because its normals point straight along y; shared ones would shade the edge as
// if it were rounded.
void disc(Builder& b, float r, float y, float ny, int segments) {
    const uint32_t centre = b.vert({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    std::vector<uint32_t> rim;
    for (int i = 0; i <= segments; ++i) {
        const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        const float s = std::sin(a), c = std::cos(a);
        rim.push_back(b.vert({r * s, y, r * c}, {0, ny, 0}, {0.5f + 0.5f * s, 0.5f + 0.5f * c}));
    }
    for (int i = 0; i < segments; ++i) b.tri(centre, rim[i], rim[i + 1]);
}

// The shoelace formula: positive for a counter-clockwise outline, negative for a clockwise one.
// The unit square (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1. Products are summed in double
// to limit cancellation between large terms.
float signedArea(const std::vector<Vec2>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2 u = p[i], v = p[(i + 1) % p.size()];
        a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    return static_cast<float>(a * 0.5);
}

// Positive when b lies to the left of the line from o to a, negative to the right, zero when the
// three are in line.
float cross2(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Holds only for a counter-clockwise triangle. Points on an edge count as inside, so a corner
// touching the cut of an ear blocks that ear.
bool inTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return cross2(a, b, p) >= 0 && cross2(b, c, p) >= 0 && cross2(c, a, p) >= 0;
}

// Each segment must have its ends strictly on opposite sides of the other. Segments that merely
// touch or lie along the same line give a zero and do not count as crossing.
bool segmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const float d1 = cross2(c, d, a), d2 = cross2(c, d, b), d3 = cross2(a, b, c), d4 = cross2(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool selfIntersecting(const std::vector<Vec2>& p) {
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (segmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
        }
    return false;
}

// Ear clipping of a counter-clockwise simple polygon; indices into `p`.
std::vector<uint32_t> triangulate(const std::vector<Vec2>& p) {
    // The corners still to be cut, in outline order. Each round removes one and starts again from
    // the front, because a cut can turn a neighbour into an ear. The unit square loses corner 0
    // first, as triangle 3, 0, 1, and the remaining 1, 2, 3 make the second.
    std::vector<uint32_t> idx(p.size());
    for (size_t i = 0; i < p.size(); ++i) idx[i] = static_cast<uint32_t>(i);
    std::vector<uint32_t> out;
    while (idx.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            const uint32_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            const Vec2 a = p[ia], b = p[ib], c = p[ic];
            const float turn = cross2(a, b, c);
            if (turn < 0) continue;  // a reflex corner
            if (turn == 0) {         // collinear: drop the middle point
                idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
                break;
            }
            bool empty = true;
            for (uint32_t j : idx) {
                if (j == ia || j == ib || j == ic) continue;
                // Corners at the same position as a, b or c are passed over: inTriangle counts
                // edges as inside, so a point repeated in the outline would otherwise block the
                // ear.
                if (inTriangle(p[j], a, b, c) && !(p[j] == a || p[j] == b || p[j] == c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        // Without a removal the next round would see the same corners and loop forever.
        if (!clipped) throw std::invalid_argument("outline is not a simple polygon");
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

// Keeps six significant digits, so sizes that differ only beyond those give the same text in a
// mesh name.
std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

std::shared_ptr<Mesh> Meshes::box(Vec3 size) {
    needPositive(size.x, "size x");
    needPositive(size.y, "size y");
    needPositive(size.z, "size z");
    Builder b;
    const Vec3 h = size * 0.5f;
    // Each face: its normal and two axes across it.
    const Vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    // Every face gets four vertices of its own, 24 in all, so each keeps a flat normal and a full
    // 0 to 1 texture square.
    for (const auto& f : faces) {
        const Vec3 n = f[0], u = f[1], v = f[2];
        auto corner = [&](float su, float sv) {
            // A corner of the cube from -1 to 1, then stretched by the half size. For size (2, 4,
            // 6), corner(-1, -1) of the +x face is (1, -1, -1), which becomes (1, -2, -3) with uv
            // (0, 1).
            const Vec3 p = n + u * su + v * sv;
            return b.vert(Vec3::scale(p, h), n, {(su + 1) * 0.5f, (1 - sv) * 0.5f});
        };
        // The order in which the four corner calls run is up to the compiler, so vertices may be
        // numbered differently; the returned indices keep the face right.
        b.quad(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1));
    }
    return b.done("box " + num(size.x) + " " + num(size.y) + " " + num(size.z));
}

std::shared_ptr<Mesh> Meshes::cylinder(float radius, float height, int segments, float radiusTop) {
    // A negative top radius stands for a straight cylinder. This comes before the checks, so the
    // value tested and named below is the one used.
    if (radiusTop < 0) radiusTop = radius;
    needPositive(radius, "radius");
    needPositive(height, "height");
    if (!std::isfinite(radiusTop)) throw std::invalid_argument("radiusTop must be a number");
    needSegments(segments, 3, kMaxSegments, "segments");
    Builder b;
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    // The side's normal leans with the slope of a cone.
    const float slope = radius - radiusTop;
    const float len = std::sqrt(height * height + slope * slope);
    // Perpendicular to the side in the (radius, y) plane. With radius 3, top 0 and height 4, slope
    // is 3 and len 5, giving (0.8, 0.6): outwards and tilted up. A straight cylinder gives (1, 0).
    const Vec2 sideNormal{height / len, slope / len};
    std::vector<uint32_t> lo, hi;
    ring(b, radius, y0, sideNormal, 1, segments, lo);
    ring(b, radiusTop, y1, sideNormal, 0, segments, hi);
    joinRings(b, lo, hi);
    disc(b, radius, y0, -1, segments);
    // A cone's tip is already closed by its side, so only a top with a width needs a disc.
    if (radiusTop > 0) disc(b, radiusTop, y1, 1, segments);
    return b.done("cylinder " + num(radius) + " " + num(height) + " " + std::to_string(segments) + " " +
                  num(radiusTop));
}

std::shared_ptr<Mesh> Meshes::sphere(float radius, int segments, int rings) {
    needPositive(radius, "radius");
    needSegments(segments, 3, kMaxSegments, "segments");
    needSegments(rings, 2, kMaxRings, "rings");
    Builder b;
    std::vector<uint32_t> prev, cur;
    // Both poles are included, making rings + 1 circles of vertices: for rings = 2, y runs over
    // -1, 0, 1 times the radius. On a unit sphere the point (r, y) is its own normal, so the pair
    // serves as both.
    for (int j = 0; j <= rings; ++j) {
        const float phi = 3.1415927f * static_cast<float>(j) / static_cast<float>(rings);  // from the bottom pole
        const float y = -std::cos(phi), r = std::sin(phi);
        ring(b, r * radius, y * radius, {r, y}, 1 - static_cast<float>(j) / static_cast<float>(rings), segments, cur);
        if (j > 0) joinRings(b, prev, cur);
        // Keeps the ring just made as the lower one of the next pair; ring clears whatever is left
        // in cur before filling it.
        std::swap(prev, cur);
    }
    return b.done("sphere " + num(radius) + " " + std::to_string(segments) + " " + std::to_string(rings));
}

std::shared_ptr<Mesh> Meshes::capsule(float radius, float height, int segments, int rings) {
    needPositive(radius, "radius");
    needPositive(height, "height");
    // A shorter capsule would put the upper hemisphere's centre below the lower one's. At exactly
    // twice the radius the straight part has no height, its faces are dropped by tri, and a sphere
    // remains.
    if (height < 2 * radius) throw std::invalid_argument("height must be at least twice the radius");
    needSegments(segments, 3, kMaxSegments, "segments");
    needSegments(rings, 1, kMaxRings, "rings");
    Builder b;
    const float half = height * 0.5f - radius;  // centre of each hemisphere
    std::vector<uint32_t> prev, cur;
    // The equator is made twice, once around each hemisphere's centre, and the quads between the
    // two are the straight side. For rings = 1, j = 0, 1, 2, 3 gives k = 0, 1, 1, 2: bottom pole,
    // lower equator, upper equator, top pole.
    const int total = 2 * rings + 1;  // rings of the lower cap, one seam, rings of the upper cap
    for (int j = 0; j <= total; ++j) {
        const bool upper = j > rings;
        const int k = upper ? j - 1 : j;  // 0 .. 2 * rings
        const float phi = 3.1415927f * static_cast<float>(k) / static_cast<float>(2 * rings);
        const float ny = -std::cos(phi), r = std::sin(phi);
        const float y = ny * radius + (upper ? half : -half);
        // The texture's v follows the real height, not the ring number, so it is not stretched
        // over the straight side: 1 at the bottom, 0 at the top.
        ring(b, r * radius, y, {r, ny}, 1 - (y + height * 0.5f) / height, segments, cur);
        if (j > 0) joinRings(b, prev, cur);
        std::swap(prev, cur);
    }
    return b.done("capsule " + num(radius) + " " + num(height) + " " + std::to_string(segments) + " " +
                  std::to_string(rings));
}

std::shared_ptr<Mesh> Meshes::plane(Vec2 size) {
    needPositive(size.x, "size x");
    // The y of this Vec2 runs along z in the mesh, hence the name in the message.
    needPositive(size.y, "size z");
    Builder b;
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    const Vec3 up{0, 1, 0};
    b.quad(b.vert({-hx, 0, -hz}, up, {0, 1}), b.vert({hx, 0, -hz}, up, {1, 1}), b.vert({hx, 0, hz}, up, {1, 0}),
           b.vert({-hx, 0, hz}, up, {0, 0}));
    // A single sheet facing up encloses nothing, so it is marked as not closed.
    return b.done("plane " + num(size.x) + " " + num(size.y), false);
}

std::shared_ptr<Mesh> Meshes::lathe(const std::vector<Vec2>& profile, int segments, bool smooth) {
    if (profile.size() < 2) throw std::invalid_argument("profile needs at least 2 points");
    if (profile.size() > kMaxPoints) throw std::invalid_argument("profile has too many points");
    needSegments(segments, 3, kMaxSegments, "segments");
    for (const Vec2& p : profile)
        if (p.x < 0 || !std::isfinite(p.x) || !std::isfinite(p.y))
            throw std::invalid_argument("profile radii must be 0 or more");
    // Normals of each profile segment in the (radius, y) plane: (dy, -dr).
    std::vector<Vec2> segN;
    float total = 0;
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        const Vec2 d = profile[i + 1] - profile[i];
        const float l = std::sqrt(d.x * d.x + d.y * d.y);
        total += l;
        // A repeated point still gets an entry, so that segN[i] stays the normal of profile
        // segment i. A segment going straight up, such as (1, 0) to (1, 2), gives (1, 0),
        // outwards; one going down gives an inward normal.
        segN.push_back(l > 0 ? Vec2{d.y / l, -d.x / l} : Vec2{1, 0});
    }
    // The texture coordinate divides by this length; it is zero when all points coincide.
    if (total <= 0) throw std::invalid_argument("profile has no length");
    Builder b;
    std::vector<uint32_t> lo, hi;
    float along = 0;
    // Each segment has two rings of its own, so a profile point between two segments exists twice.
    // That lets the normals differ on either side and show a crease; with smooth both copies get
    // the same average and the crease disappears in shading.
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        const Vec2 p0 = profile[i], p1 = profile[i + 1];
        const Vec2 d = p1 - p0;
        const float l = std::sqrt(d.x * d.x + d.y * d.y);
        if (l <= 0) continue;
        Vec2 n0 = segN[i], n1 = segN[i];
        if (smooth) {
            auto avg = [](Vec2 a, Vec2 c) {
                const Vec2 s = a + c;
                const float m = std::sqrt(s.x * s.x + s.y * s.y);
                // Opposite normals, where the profile doubles back on itself, sum to zero and have
                // no direction, so the first is kept.
                return m > 0 ? Vec2{s.x / m, s.y / m} : a;
            };
            // The outer ends of the profile have no neighbour to average with and keep their own
            // segment's normal.
            if (i > 0) n0 = avg(segN[i - 1], segN[i]);
            if (i + 2 < profile.size()) n1 = avg(segN[i], segN[i + 1]);
        }
        ring(b, p0.x, p0.y, n0, 1 - along / total, segments, lo);
        along += l;
        ring(b, p1.x, p1.y, n1, 1 - along / total, segments, hi);
        joinRings(b, lo, hi);
    }
    std::string name = "lathe " + std::to_string(segments) + (smooth ? " smooth" : "");
    for (const Vec2& p : profile) name += " " + num(p.x) + "," + num(p.y);
    // Only a profile that starts and ends on the axis encloses a solid, and only
    // one running up the outside faces out of it.
    const bool closed = profile.front().x == 0 && profile.back().x == 0 && signedArea(profile) > 0;
    // The profile (0,0), (1,0), (1,2), (0,2) has area 2 and counts as closed; the same points
    // listed backwards give -2 and do not.
    return b.done(std::move(name), closed);
}

std::shared_ptr<Mesh> Meshes::extrusion(const std::vector<Vec2>& outline, float depth) {
    needPositive(depth, "depth");
    if (outline.size() < 3) throw std::invalid_argument("outline needs at least 3 points");
    if (outline.size() > kMaxPoints) throw std::invalid_argument("outline has too many points");
    for (const Vec2& p : outline)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) throw std::invalid_argument("outline points must be numbers");
    std::vector<Vec2> poly = outline;
    const float area = signedArea(poly);
    if (std::fabs(area) < 1e-12f) throw std::invalid_argument("outline has no area");
    if (selfIntersecting(poly)) throw std::invalid_argument("outline is not a simple polygon");
    // triangulate and the wall normals below both rely on a counter-clockwise outline, so a
    // clockwise one is turned round in the copy.
    if (area < 0) std::reverse(poly.begin(), poly.end());
    const std::vector<uint32_t> tris = triangulate(poly);

    float minX = poly[0].x, maxX = poly[0].x, minY = poly[0].y, maxY = poly[0].y;
    for (const Vec2& p : poly) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    auto uvOf = [&](Vec2 p) {
        // The texture is fitted to the outline's bounding box, with v = 0 at its top. The lower
        // bound on the divisor keeps a very thin outline from dividing by almost nothing.
        return Vec2{(p.x - minX) / std::max(maxX - minX, 1e-6f), 1 - (p.y - minY) / std::max(maxY - minY, 1e-6f)};
    };
    Builder b;
    const float z0 = -depth * 0.5f, z1 = depth * 0.5f;
    for (int side = 0; side < 2; ++side) {
        const float z = side == 0 ? z0 : z1;
        const Vec3 n{0, 0, side == 0 ? -1.f : 1.f};
        // Triangle indices refer to the outline, so each cap shifts them by where its own vertices
        // begin. Both caps use the same triangles; tri flips those whose winding disagrees with
        // the cap's normal.
        const uint32_t base = static_cast<uint32_t>(b.mesh->positions.size());
        for (const Vec2& p : poly) b.vert({p.x, p.y, z}, n, uvOf(p));
        for (size_t t = 0; t + 2 < tris.size(); t += 3) b.tri(base + tris[t], base + tris[t + 1], base + tris[t + 2]);
    }
    float perimeter = 0, along = 0;
    // The whole length has to be known before the walls are made, since their u is the share of
    // the perimeter covered so far: the first wall of a unit square runs from 0 to 0.25.
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec2 d = poly[(i + 1) % poly.size()] - poly[i];
        perimeter += std::sqrt(d.x * d.x + d.y * d.y);
    }
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec2 a = poly[i], c = poly[(i + 1) % poly.size()];
        const Vec2 d = c - a;
        const float l = std::sqrt(d.x * d.x + d.y * d.y);
        // A point listed twice in a row makes an edge without direction, and the normal below
        // would divide by zero.
        if (l <= 0) continue;
        const Vec3 n{d.y / l, -d.x / l, 0};  // outwards of a counter-clockwise outline
        const float u0 = along / perimeter, u1 = (along + l) / perimeter;
        along += l;
        b.quad(b.vert({a.x, a.y, z0}, n, {u0, 1}), b.vert({c.x, c.y, z0}, n, {u1, 1}),
               b.vert({c.x, c.y, z1}, n, {u1, 0}), b.vert({a.x, a.y, z1}, n, {u0, 0}));
    }
    std::string name = "extrusion " + num(depth);
    // Uses the outline as given rather than the possibly reversed copy, so the name shows the
    // caller's own order.
    for (const Vec2& p : outline) name += " " + num(p.x) + "," + num(p.y);
    return b.done(std::move(name));
}

// ---- template descriptions

namespace {

// Reads typed fields of one description and remembers which were asked for, so that finish can
// reject the rest. It keeps a reference, so the JSON must outlive it.
class Desc {
public:
    explicit Desc(const nlohmann::json& j) : j_(j) {
        if (!j.is_object()) throw std::invalid_argument("mesh: expected an object");
    }
    float number(const char* key, float fallback) {
        auto it = mark(key);
        if (it == j_.end()) return fallback;
        if (!isFloat(*it)) bad(key, "expected a number");
        return it->get<float>();
    }
    int integer(const char* key, int fallback) {
        auto it = mark(key);
        if (it == j_.end()) return fallback;
        if (!it->is_number_integer()) bad(key, "expected a whole number");
        const auto v = it->get<int64_t>();
        // Far-off values become -1, which the segment and ring checks all refuse. A plain cast
        // could wrap into a valid count: 4294967320 would turn into 24 where int has 32 bits.
        return v < -1000000 || v > 1000000 ? -1 : static_cast<int>(v);
    }
    bool boolean(const char* key, bool fallback) {
        auto it = mark(key);
        if (it == j_.end()) return fallback;
        if (!it->is_boolean()) bad(key, "expected true or false");
        return it->get<bool>();
    }
    std::vector<float> numbers(const char* key, size_t n) {
        auto it = mark(key);
        if (it == j_.end()) bad(key, "missing");
        // The exact count matters, as fromDescription indexes the result without checking its
        // size. Whether the numbers are positive is left to the shape function.
        if (!it->is_array() || it->size() != n) bad(key, "expected " + std::to_string(n) + " numbers");
        std::vector<float> out;
        for (const auto& v : *it) {
            if (!isFloat(v))
                bad(key, "expected " + std::to_string(n) + " numbers");
            out.push_back(v.get<float>());
        }
        return out;
    }
    std::vector<Vec2> points(const char* key) {
        auto it = mark(key);
        if (it == j_.end()) bad(key, "missing");
        if (!it->is_array()) bad(key, "expected a list of [x, y] points");
        std::vector<Vec2> out;
        for (const auto& p : *it) {
            if (!p.is_array() || p.size() != 2 || !isFloat(p[0]) || !isFloat(p[1]))
                bad(key, "expected a list of [x, y] points");
            out.push_back({p[0].get<float>(), p[1].get<float>()});
        }
        return out;
    }
    // Call it after the last read, or fields not yet asked for are reported as unknown. "shape" is
    // exempt because fromDescription looks it up without going through mark.
    void finish() const {
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (it.key() != "shape" && std::find(read_.begin(), read_.end(), it.key()) == read_.end())
                throw std::invalid_argument("mesh: unknown field \"" + it.key() + "\"");
    }
    [[noreturn]] static void bad(const char* key, const std::string& what) {
        throw std::invalid_argument(std::string("mesh: ") + key + ": " + what);
    }

private:
    nlohmann::json::const_iterator mark(const char* key) {
        auto it = j_.find(key);
        if (it != j_.end()) read_.emplace_back(key);
        return it;
    }
    const nlohmann::json& j_;
    std::vector<std::string> read_;
};

}  // namespace

std::shared_ptr<Mesh> Meshes::fromDescription(const nlohmann::json& j) {
    Desc d(j);
    auto shapeIt = j.find("shape");
    if (shapeIt == j.end() || !shapeIt->is_string())
        throw std::invalid_argument(
            "mesh: shape: expected one of box, cylinder, sphere, capsule, plane, lathe, extrusion");
    const std::string& shape = shapeIt->get_ref<const std::string&>();
    std::shared_ptr<Mesh> m;
    try {
        if (shape == "box") {
            const auto s = d.numbers("size", 3);
            d.finish();
            m = box({s[0], s[1], s[2]});
        } else if (shape == "cylinder") {
            const float r = d.number("radius", 0.5f), h = d.number("height", 1);
            const int seg = d.integer("segments", 24);
            const float top = d.number("radiusTop", r);
            d.finish();
            // cylinder takes a negative top as "same as radius", so a negative one written in a
            // description has to be refused before the call.
            if (top < 0) throw std::invalid_argument("radiusTop must be 0 or more");
            m = cylinder(r, h, seg, top);
        } else if (shape == "sphere") {
            const float r = d.number("radius", 0.5f);
            const int seg = d.integer("segments", 24), rings = d.integer("rings", 12);
            d.finish();
            m = sphere(r, seg, rings);
        } else if (shape == "capsule") {
            const float r = d.number("radius", 0.5f), h = d.number("height", 2);
            const int seg = d.integer("segments", 24), rings = d.integer("rings", 6);
            d.finish();
            m = capsule(r, h, seg, rings);
        } else if (shape == "plane") {
            const auto s = d.numbers("size", 2);
            d.finish();
            m = plane({s[0], s[1]});
        } else if (shape == "lathe") {
            const auto profile = d.points("profile");
            const int seg = d.integer("segments", 32);
            const bool smooth = d.boolean("smooth", false);
            d.finish();
            m = lathe(profile, seg, smooth);
        } else if (shape == "extrusion") {
            const auto outline = d.points("outline");
            const float depth = d.number("depth", 0.1f);
            d.finish();
            m = extrusion(outline, depth);
        } else {
            throw std::invalid_argument(
                "mesh: shape: expected one of box, cylinder, sphere, capsule, plane, lathe, extrusion");
        }
    } catch (const std::invalid_argument& e) {
        const std::string what = e.what();
        // Messages from Desc already begin with "mesh: " and go on unchanged. Those of the shape
        // functions know nothing of the description and gain the shape's name: "mesh sphere:
        // radius must be greater than 0".
        if (what.rfind("mesh: ", 0) == 0) throw;
        throw std::invalid_argument("mesh " + shape + ": " + what);
    }
    return m;
}

}  // namespace platform
