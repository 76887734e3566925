#pragma once
// What a frame draws, gathered from the scene on the CPU before any GL call:
// the 3D pass as batches of instances that share a mesh and a surface, and the
// UI pass as one vertex stream cut into batches that share a texture, a shader
// and a clip. Kept apart from GL so that the gathering is testable headless.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/math/mat4.h"
#include "platform/scene/graphic.h"
#include "platform/scene/resources.h"

namespace platform {

class Scene;
class Camera;
class Light;

// ---- 3D

struct MeshInstance {
    float model[16];   // column-major
    float normal[9];   // inverse transpose of the model's 3x3, column-major
    Color color;       // material colour
    Color emission;
};

struct SurfaceKey {
    const Mesh* mesh = nullptr;
    const Texture* texture = nullptr;
    ShaderKind shader = ShaderKind::Lit;
    float metallic = 0, smoothness = 0;
    bool castShadows = true, receiveShadows = true, transparent = false;
    // Drawn without back-face culling: an open mesh, a see-through one, or one
    // mirrored by a negative scale (which turns its winding inside out).
    bool twoSided = true;
    friend bool operator==(const SurfaceKey&, const SurfaceKey&) = default;
};

struct MeshBatch {
    SurfaceKey key;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Texture> texture;
    std::vector<MeshInstance> instances;
    float farthest = 0;  // largest view depth of an instance (transparent sorting)
};

struct LightInfo {
    Vec3 position;
    Vec3 direction;  // where a directional light shines to
    Color color;     // colour times intensity
    float range = 10;
    bool directional = true;
    bool castShadows = false;
};

struct SceneDrawList {
    Camera* camera = nullptr;
    Vec3 cameraPosition;
    Mat4 view;
    std::vector<MeshBatch> opaque;       // in order of first appearance
    std::vector<MeshBatch> transparent;  // far to near, instances far to near
    std::vector<LightInfo> lights;       // the key light (first directional) first
    bool hasCasters = false;
    Vec3 castersMin, castersMax;         // world bounds of shadow casters
    Vec3 sceneMin, sceneMax;             // world bounds of everything drawn

    void clear();
};

// The camera the 3D pass uses: the live Camera on the root "Main Camera", or else
// the first live Camera in the scene; null when there is none.
Camera* sceneCamera(const Scene& scene);

// Gathers every live MeshRenderer on a node not on the UI layer (5).
void gatherScene(const Scene& scene, SceneDrawList& out);

// ---- UI

struct UiDrawVertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

struct UiBatch {
    std::shared_ptr<Texture> texture;  // null: plain white
    ShaderKind shader = ShaderKind::UIDefault;
    bool clipped = false;
    Rect clip;  // screen pixels, origin bottom-left
    uint32_t firstIndex = 0, indexCount = 0;
};

struct UiDrawList {
    std::vector<UiDrawVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiBatch> batches;
    int graphics = 0;  // graphics drawn

    void clear();
};

// Gathers the UI of the scene's live canvases in draw order, batching
// consecutive graphics that share texture, shader and clip. The canvas scalers
// must have been applied for this screen size.
void gatherUi(const Scene& scene, UiDrawList& out);

uint8_t toByte(float channel);

}  // namespace platform
