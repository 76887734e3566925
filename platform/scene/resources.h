#pragma once
// Shared resources that components refer to: textures, sprites, materials, meshes.
// They are plain data; the renderer uploads them to the GPU lazily and re-uploads
// when `version` changes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/rect_transform.h"

namespace platform {

// A number unique to each resource object made in this run (identity keys of caches).
uint64_t nextResourceId();

struct Texture {
    uint64_t id = nextResourceId();
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // RGBA8, rows from the top
    bool smooth = true;           // linear filtering
    // A smooth texture drawn far below its size (a board texture in the
    // distance) gets a chain of smaller copies to draw from. Interface art and
    // font pages are drawn near their own size and go without: the chain would
    // cost a third more memory for nothing.
    bool mipmaps = true;
    uint32_t version = 1;         // bump after changing the pixels
    mutable uint32_t gpuHandle = 0;
    mutable uint32_t gpuVersion = 0;
    // Where the pixels can be read again (an image file): a texture with a
    // source is filled only when something needs its pixels (the renderer
    // uploading it) and may let them go once the GPU holds them. Without a
    // source, `pixels` is the only copy. The source fills `pixels` and says why
    // when it cannot; it may run on another thread than the caller's while
    // nothing else touches the texture.
    std::function<bool(Texture&, std::string& why)> reload;

    // Makes sure `pixels` holds the image, reading it from the source if need be
    // (a failure is logged); false when there are none.
    bool ensurePixels();
    // Lets the pixels go when they can be read again.
    void releasePixels() {
        if (reload) std::vector<uint8_t>().swap(pixels);
    }
};

// The UI system's plain white texture (a graphic without a texture of its own).
const std::shared_ptr<Texture>& whiteTexture();

struct Sprite {
    uint64_t id = nextResourceId();
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;                        // pixels within the texture, y from the top
    Vec2 pivot{0.5f, 0.5f};
    float border[4] = {0, 0, 0, 0};   // 9-slice borders in pixels: left, bottom, right, top
    float pixelsPerUnit = 100;        // texture pixels per 100 canvas units (200 for art drawn at 2x)

    // The size the sprite shows at in canvas units: its pixel size at 100 pixels per unit.
    Vec2 nativeSize() const {
        const float k = pixelsPerUnit > 0 ? 100.f / pixelsPerUnit : 1.f;
        return {rect.w * k, rect.h * k};
    }

    // Texture coordinates of the sprite's corners (u0, v0 top-left; u1, v1 bottom-right).
    void uv(float& u0, float& v0, float& u1, float& v1) const {
        const float tw = texture && texture->width ? static_cast<float>(texture->width) : 1.f;
        const float th = texture && texture->height ? static_cast<float>(texture->height) : 1.f;
        u0 = rect.x / tw;
        v0 = rect.y / th;
        u1 = (rect.x + rect.w) / tw;
        v1 = (rect.y + rect.h) / th;
    }
};

// A text resource: the contents of one text file of a resource folder.
struct TextAsset {
    uint64_t id = nextResourceId();
    std::string name;  // the file name without its extension
    std::string text;
};

// What a material's shader does. The UI ones draw canvas graphics; the others are
// lit or unlit 3D surfaces.
enum class ShaderKind { UIDefault, UIGrey, Lit, Unlit, Additive };

struct Material {
    std::string name;
    ShaderKind shader = ShaderKind::Lit;
    Color color{1, 1, 1, 1};
    std::shared_ptr<Texture> mainTexture;
    Color emission{0, 0, 0, 1};
    float metallic = 0.f;   // 0 matte lacquer .. 1 polished metal
    float smoothness = 0.5f;

    std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }
};

struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;  // triangles
    Vec3 boundsMin{}, boundsMax{};
    // A watertight surface wound outwards: its back faces are never seen, so
    // the renderer culls them. Open surfaces (a band, a plane) draw both sides.
    bool closed = false;
    uint32_t version = 1;
    mutable uint32_t gpuHandle = 0;
    mutable uint32_t gpuVersion = 0;

    void computeBounds();
};

}  // namespace platform
