#pragma once
// UI graphics: components of UI nodes that fill a mesh of coloured, textured
// quads in their node's local space. The renderer draws them in hierarchy order;
// the event system hits the topmost live one that is a raycast target.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/resources.h"

namespace platform {

struct UiVertex {
    Vec2 pos;   // node-local canvas units
    Vec2 uv;
    Color color;
};

struct UiMesh {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;

    void clear() {
        vertices.clear();
        indices.clear();
    }
    // A quad from its four corners: lower-left, upper-left, upper-right, lower-right.
    void addQuad(const UiVertex& ll, const UiVertex& ul, const UiVertex& ur, const UiVertex& lr);
    // An axis-aligned quad with texture coordinates (u0, v0) at the upper-left.
    void addRect(const Rect& r, float u0, float v0, float u1, float v1, Color c);
};

// One texture's share of a graphic's mesh.
struct UiSubMesh {
    std::shared_ptr<Texture> texture;
    UiMesh mesh;
};

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    // Null draws with the default UI material.
    std::shared_ptr<Material> material;

    // The texture the mesh's coordinates refer to; null for plain colour.
    virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }
    // Appends this graphic's quads in node-local space (colour not yet multiplied by
    // canvas group opacity; the renderer does that).
    virtual void populateMesh(UiMesh& mesh) const;
    // A graphic drawn from several textures (a font of several pages) fills one
    // sub-mesh per texture here and returns true; the others return false and are
    // drawn from mainTexture() and populateMesh().
    virtual bool populateSubMeshes(std::vector<UiSubMesh>& /*out*/) const { return false; }
    // Whether a node-local point hits this graphic for input.
    virtual bool hit(Vec2 local) const;
};

}  // namespace platform
