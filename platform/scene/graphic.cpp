/*
 * Builds meshes by appending four vertices and two triangles per quad, and gives graphics their
 * default shape, the node's whole rectangle, for both drawing and hit tests.
 */
#include "platform/scene/graphic.h"

#include "platform/scene/node.h"

namespace platform {

void UiMesh::addQuad(const UiVertex& ll, const UiVertex& ul, const UiVertex& ur, const UiVertex& lr) {
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {ll, ul, ur, lr});
    // Offsetting by the existing vertex count keeps earlier quads intact: a second quad uses 4, 5,
    // 6 and 4, 6, 7.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiMesh::addRect(const Rect& r, float u0, float v0, float u1, float v1, Color c) {
    addQuad({{r.x, r.y}, {u0, v1}, c}, {{r.x, r.y + r.h}, {u0, v0}, c}, {{r.x + r.w, r.y + r.h}, {u1, v0}, c},
            {{r.x + r.w, r.y}, {u1, v1}, c});
}

void Graphic::populateMesh(UiMesh& mesh) const {
    if (!node()) return;
    mesh.addRect(node()->rect(), 0, 0, 1, 1, color);
}

bool Graphic::hit(Vec2 local) const { return node() && node()->rect().contains(local); }

}  // namespace platform
