/*
 * Builds indexed triangle meshes in memory. Each shape fills a local Builder, joins the vertex
 * indices that add returns into triangles through quad and tri, and ends with done, which names
 * the mesh and computes its bounds. A vertex is shared only where position, normal and texture
 * coordinate all agree, so hard edges and texture seams get duplicates.
 */
#include "platform/scene/primitives.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr float kTau = 6.2831855f;

struct Builder {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    // The three arrays grow together, so one index addresses all of them; appending to just one
    // would misalign every later vertex.
    uint32_t add(Vec3 p, Vec3 n, Vec2 uv) {
        mesh->positions.push_back(p);
        mesh->normals.push_back(n);
        mesh->uvs.push_back(uv);
        return static_cast<uint32_t>(mesh->positions.size() - 1);
    }
    void tri(uint32_t a, uint32_t b, uint32_t c) { mesh->indices.insert(mesh->indices.end(), {a, b, c}); }
    // A quad a-b-c-d in order around its face.
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    // Comes last, because the bounds are taken from the positions present now.
    std::shared_ptr<Mesh> done(const char* name) {
        mesh->name = name;
        mesh->computeBounds();
        return mesh;
    }
};

}  // namespace

std::shared_ptr<Mesh> Primitives::box(Vec3 size) {
    Builder b;
    const Vec3 h = size * 0.5f;
    // Each face: normal, and two axes spanning it.
    const Vec3 faces[6][3] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                              {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                              {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
    for (const auto& f : faces) {
        const Vec3 n = f[0], u = f[1], v = f[2];
        // n + u * su + v * sv is a corner of a cube from -1 to 1, stretched by the half size. For
        // size (2, 4, 6), corner(-1, -1) of the first face goes from (1, -1, -1) to (1, -2, -3),
        // with texture coordinate (0, 1).
        auto corner = [&](float su, float sv) {
            const Vec3 p = n + u * su + v * sv;
            return b.add(Vec3::scale(p, h), n, {(su + 1) * 0.5f, (1 - sv) * 0.5f});
        };
        // The arguments may be evaluated in any order. That can change the vertex numbering, but
        // each index still lands in its own corner's slot.
        b.quad(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1));
    }
    return b.done("box");
}

std::shared_ptr<Mesh> Primitives::cylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    Builder b;
    const float hy = height * 0.5f;
    for (int side = 0; side < 2; ++side) {  // caps: top, then bottom
        const float y = side == 0 ? hy : -hy;
        const Vec3 n{0, side == 0 ? 1.f : -1.f, 0};
        const uint32_t centre = b.add({0, y, 0}, n, {0.5f, 0.5f});
        const uint32_t first = static_cast<uint32_t>(b.mesh->positions.size());
        for (int i = 0; i < segments; ++i) {
            const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
            const float c = std::cos(a), s = std::sin(a);
            b.add({c * radius, y, s * radius}, n, {0.5f + c * 0.5f, 0.5f - s * 0.5f});
        }
        for (int i = 0; i < segments; ++i) {
            const uint32_t p = first + static_cast<uint32_t>(i);
            // The last rim vertex joins back to the first, so the cap needs no duplicate.
            const uint32_t q = first + static_cast<uint32_t>((i + 1) % segments);
            // The rim runs the opposite way when seen from below, so p and q change places to keep
            // both caps facing outwards.
            if (side == 0) b.tri(centre, q, p);
            else b.tri(centre, p, q);
        }
    }
    const uint32_t ring = static_cast<uint32_t>(b.mesh->positions.size());
    // The extra pair at i == segments repeats the first position with u = 1. Without it, the last
    // of 32 strips would run from u = 31/32 back to 0.
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        const float c = std::cos(kTau * t), s = std::sin(kTau * t);
        b.add({c * radius, hy, s * radius}, {c, 0, s}, {t, 0});
        b.add({c * radius, -hy, s * radius}, {c, 0, s}, {t, 1});
    }
    for (int i = 0; i < segments; ++i) {
        const uint32_t top = ring + static_cast<uint32_t>(2 * i);
        b.quad(top, top + 2, top + 3, top + 1);
    }
    return b.done("cylinder");
}

std::shared_ptr<Mesh> Primitives::sphere(float radius, int segments, int rings) {
    segments = std::max(3, segments);
    // With a single ring both rows would be poles and the sphere would have no volume.
    rings = std::max(2, rings);
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rings);
        const float phi = v * kTau * 0.5f;  // from the top
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float th = u * kTau;
            const Vec3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
            b.add(n * radius, n, {u, v});
        }
    }
    const auto row = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = static_cast<uint32_t>(r) * row + static_cast<uint32_t>(s);
            // Each row has segments + 1 vertices because of the seam, so a + row is the vertex
            // below a. At the poles one triangle of each quad collapses to practically no area.
            b.quad(a, a + 1, a + 1 + row, a + row);
        }
    return b.done("sphere");
}

std::shared_ptr<Mesh> Primitives::plane(float width, float depth) {
    Builder b;
    const float hx = width * 0.5f, hz = depth * 0.5f;
    const Vec3 n{0, 1, 0};
    b.quad(b.add({-hx, 0, -hz}, n, {0, 1}), b.add({-hx, 0, hz}, n, {0, 0}), b.add({hx, 0, hz}, n, {1, 0}),
           b.add({hx, 0, -hz}, n, {1, 1}));
    return b.done("plane");
}

}  // namespace platform
