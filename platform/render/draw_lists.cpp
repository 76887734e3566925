/*
 * Flattens a scene into lists a renderer can draw without walking the node tree. For 3D,
 * gatherScene picks a camera, walks the active nodes while multiplying matrices downwards, groups
 * meshes of equal surface into instanced batches, collects lights and world bounds, and then sorts
 * by view depth. For UI, gatherUi takes the graphics in walk order and appends their triangles to
 * one shared vertex and index buffer, cut into batches where texture, shader or clip changes. Both
 * clear their output first, so the same list object can be filled again.
 */
#include "platform/render/draw_lists.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/camera.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "platform/scene/ui_walk.h"

namespace platform {
namespace {

// Meshes and lights on nodes of this layer stay out of the 3D lists, though their children are
// still visited.
constexpr int kUiLayer = 5;

// Keys that compare equal must hash alike, so a field mixed in here must also count in
// SurfaceKey's equality.
struct SurfaceKeyHash {
    size_t operator()(const SurfaceKey& k) const {
        size_t h = std::hash<const void*>()(k.mesh);
        h = h * 31 + std::hash<const void*>()(k.texture);
        h = h * 31 + static_cast<size_t>(k.shader);
        h = h * 31 + std::hash<float>()(k.metallic) + 7 * std::hash<float>()(k.smoothness);
        h = h * 31 + (k.castShadows ? 1 : 0) + (k.receiveShadows ? 2 : 0) + (k.transparent ? 4 : 0) +
            (k.twoSided ? 8 : 0);
        return h;
    }
};

// The box must already hold a real point: grown from zeros it would always include the origin.
void grow(Vec3& mn, Vec3& mx, Vec3 p) {
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
}

// Returns the determinant of the upper 3x3 (negative when the matrix mirrors).
float normalMatrix(const Mat4& m, float out[9]) {
    // Inverse transpose of the upper 3x3: the cofactor matrix over the determinant.
    const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    const float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    const float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    const float c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
    const float c10 = -(b * i - c * h), c11 = a * i - c * g, c12 = -(a * h - b * g);
    const float c20 = b * f - c * e, c21 = -(a * f - c * d), c22 = a * e - b * d;
    const float det = a * c00 + b * c01 + c * c02;
    // A flattened matrix, such as one with a scale of 0 on an axis, has no inverse; its normals
    // become zero instead of infinite.
    const float k = std::fabs(det) > 1e-12f ? 1 / det : 0;
    // Column-major: column j holds row entries of (cofactor / det), i.e. inverse-transpose.
    const float cof[3][3] = {{c00, c01, c02}, {c10, c11, c12}, {c20, c21, c22}};
    // Scale (2, 1, 1) has determinant 2 and c00 = 1, c11 = 2, so the diagonal becomes 0.5, 1, 1:
    // normals shrink along the stretched axis.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) out[col * 3 + row] = cof[row][col] * k;
    return det;
}

// The maps hold positions in the out lists, not pointers, because the lists move as they grow. The
// positions hold only until gatherScene sorts the transparent list, so a gatherer serves one walk.
struct Gatherer {
    SceneDrawList& out;
    std::unordered_map<SurfaceKey, size_t, SurfaceKeyHash> opaqueIndex, transparentIndex;
    bool anything = false;

    void visit(const Node* n, const Mat4& parentWorld) {
        // An inactive node hides its whole subtree.
        if (!n->activeSelf()) return;
        const Mat4 world = parentWorld * n->localMatrix();
        if (n->layer() != kUiLayer)
            for (const auto& c : n->components()) {
                if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) add(*r, world);
                else if (auto* l = dynamic_cast<Light*>(c.get())) addLight(*l, world);
            }
        for (size_t i = 0; i < n->childCount(); ++i) visit(n->child(i).get(), world);
    }

    void addLight(const Light& l, const Mat4& world) {
        LightInfo info;
        info.position = world.transformPoint({0, 0, 0});
        // A light shines along its node's local +Z; normalizing takes out the node's scale.
        info.direction = normalize(world.transformVector({0, 0, 1}));
        info.color = {l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity, 1};
        info.range = l.range;
        info.directional = l.type == Light::Type::Directional;
        // Point the shadow flag at directional lights only: other types lose it here whatever
        // their setting.
        info.castShadows = l.castShadows && info.directional;
        out.lights.push_back(info);
    }

    void add(const MeshRenderer& r, const Mat4& world) {
        if (!r.mesh || r.mesh->indices.empty() || r.mesh->positions.empty()) return;
        const Material* m = r.drawMaterial();
        static const Material fallback;
        if (!m) m = &fallback;
        SurfaceKey key;
        key.mesh = r.mesh.get();
        key.texture = m->mainTexture.get();
        key.shader = m->shader;
        key.metallic = m->metallic;
        key.smoothness = m->smoothness;
        key.castShadows = r.castShadows && m->shader != ShaderKind::Additive;
        key.receiveShadows = r.receiveShadows;
        // Alpha from 0.999 up counts as opaque, so rounding just below 1 does not cost a surface
        // its place among the opaque batches.
        key.transparent = m->color.a < 0.999f || m->shader == ShaderKind::Additive;
        if (key.transparent) key.castShadows = false;
        float normal[9];
        const float det = normalMatrix(world, normal);
        // A mirroring transform, such as scale (-1, 1, 1) with determinant -1, reverses the
        // triangles' winding, so culling back faces would remove the visible side.
        key.twoSided = !r.mesh->closed || key.transparent || det < 0;
        auto& index = key.transparent ? transparentIndex : opaqueIndex;
        auto& list = key.transparent ? out.transparent : out.opaque;
        // The size before insertion is the position the new batch gets, so the push_back must
        // follow directly when the key is fresh.
        auto [it, fresh] = index.try_emplace(key, list.size());
        if (fresh) list.push_back(MeshBatch{key, r.mesh, m->mainTexture, {}, 0});
        MeshBatch& batch = list[it->second];
        MeshInstance inst;
        std::copy(world.m, world.m + 16, inst.model);
        std::copy(normal, normal + 9, inst.normal);
        inst.color = m->color;
        inst.emission = m->emission;
        batch.instances.push_back(inst);

        // World bounds from the transformed corners of the mesh's bounds.
        const Vec3 lo = r.mesh->boundsMin, hi = r.mesh->boundsMax;
        // The bits of c choose the corner: c = 5 takes hi.x, lo.y, hi.z. A rotation can make any
        // of the eight the extreme one.
        for (int c = 0; c < 8; ++c) {
            const Vec3 p = world.transformPoint({c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z});
            if (!anything) out.sceneMin = out.sceneMax = p;
            anything = true;
            grow(out.sceneMin, out.sceneMax, p);
            // Casters get their own box, which leaves out surfaces that throw no shadow; it means
            // something only when hasCasters is set.
            if (key.castShadows) {
                if (!out.hasCasters) out.castersMin = out.castersMax = p;
                out.hasCasters = true;
                grow(out.castersMin, out.castersMax, p);
            }
        }
    }
};

}  // namespace

// The view matrix and camera position are not reset, so they are valid only while camera is
// non-null.
void SceneDrawList::clear() {
    camera = nullptr;
    opaque.clear();
    transparent.clear();
    lights.clear();
    hasCasters = false;
    castersMin = castersMax = sceneMin = sceneMax = {};
}

// An active root named "Main Camera" wins if it has a camera; otherwise the first camera found
// under the roots, in their order, is used. Returns null when there is none.
Camera* sceneCamera(const Scene& scene) {
    if (NodePtr main = scene.findRoot("Main Camera"); main && main->activeSelf())
        if (auto* c = main->getComponent<Camera>()) return c;
    for (const NodePtr& root : scene.roots()) {
        std::vector<Camera*> cams;
        root->getComponentsInChildren(cams, false);
        if (!cams.empty()) return cams.front();
    }
    return nullptr;
}

void gatherScene(const Scene& scene, SceneDrawList& out) {
    out.clear();
    out.camera = sceneCamera(scene);
    // Without a camera the lists stay empty.
    if (!out.camera) return;
    out.view = out.camera->viewMatrix();
    out.cameraPosition = out.camera->node()->position();
    Gatherer g{out, {}, {}};
    for (const NodePtr& root : scene.roots()) g.visit(root.get(), Mat4::identity());
    // The key light (the first directional one) leads.
    std::stable_partition(out.lights.begin(), out.lights.end(), [](const LightInfo& l) { return l.directional; });
    // Elements 12 to 14 are the model matrix's translation, so depth is that of the instance's
    // origin, not of its nearest point.
    auto depth = [&](const MeshInstance& i) { return out.view.transformPoint({i.model[12], i.model[13], i.model[14]}).z; };
    // Opaque instances draw near to far, so that the depth test spares the
    // shading of what is hidden.
    for (auto& b : out.opaque)
        std::sort(b.instances.begin(), b.instances.end(),
                  [&](const MeshInstance& x, const MeshInstance& y) { return depth(x) < depth(y); });
    // Transparent surfaces draw far to near.
    for (auto& b : out.transparent) {
        std::sort(b.instances.begin(), b.instances.end(),
                  [&](const MeshInstance& x, const MeshInstance& y) { return depth(x) > depth(y); });
        // After the sort the front instance is the farthest, and its depth places the whole batch:
        // one at 10 draws before one at 5.
        b.farthest = b.instances.empty() ? 0 : depth(b.instances.front());
    }
    // Stable, so batches at equal depth keep the order in which the walk found them.
    std::stable_sort(out.transparent.begin(), out.transparent.end(),
                     [](const MeshBatch& x, const MeshBatch& y) { return x.farthest > y.farthest; });
}

// ---- UI

uint8_t toByte(float channel) {
    // Clamping comes first because a value beyond 255 would wrap in the cast; 0.5 gives 127.5,
    // which rounds to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.f, 1.f) * 255.f));
}

void UiDrawList::clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
    graphics = 0;
}

namespace {

// The scratch mesh and sub-mesh list are shared by successive graphics and must be cleared before
// each use.
struct UiGatherer {
    UiDrawList& out;
    UiMesh scratch;
    std::vector<UiSubMesh> subs;

    // Only the last batch can be extended, since UI overlaps in walk order: textures A, B, A make
    // three batches, not two.
    void append(const UiVisit& v, const std::shared_ptr<Texture>& tex, ShaderKind shader, Color tint,
                const UiMesh& mesh) {
        if (mesh.indices.empty()) return;
        // The clip rectangle matters only when clipping is on; two unclipped graphics match
        // whatever theirs hold. An empty list yields false, which keeps back() below from being
        // reached.
        const bool sameClip = [&] {
            if (out.batches.empty()) return false;
            const UiBatch& b = out.batches.back();
            return b.clipped == v.clipped && (!v.clipped || b.clip == v.clip);
        }();
        if (!sameClip || out.batches.back().texture != tex || out.batches.back().shader != shader)
            out.batches.push_back(
                UiBatch{tex, shader, v.clipped, v.clip, static_cast<uint32_t>(out.indices.size()), 0});
        // Mesh indices start at 0, so they are shifted past the vertices already stored: with 4
        // present, index 2 becomes 6.
        const auto base = static_cast<uint32_t>(out.vertices.size());
        const Mat4& w = v.world;
        for (const UiVertex& src : mesh.vertices) {
            const float x = w.m[0] * src.pos.x + w.m[4] * src.pos.y + w.m[12];
            const float y = w.m[1] * src.pos.x + w.m[5] * src.pos.y + w.m[13];
            const Color c = src.color * tint;
            out.vertices.push_back({x, y, src.uv.x, src.uv.y, toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)});
        }
        for (uint32_t i : mesh.indices)
            if (i < mesh.vertices.size()) out.indices.push_back(base + i);
        // Counted from the batch's start, which suits both a new batch and an extended one.
        out.batches.back().indexCount = static_cast<uint32_t>(out.indices.size()) - out.batches.back().firstIndex;
    }

    void visit(const UiVisit& v) {
        if (v.alpha <= 0) return;
        if (v.clipped && (v.clip.w <= 0 || v.clip.h <= 0)) return;
        const Graphic& g = *v.graphic;
        const Material* mat = g.material.get();
        ShaderKind shader = mat ? mat->shader : ShaderKind::UIDefault;
        // Any material shader other than these two draws as the default UI shader.
        if (shader != ShaderKind::UIGrey && shader != ShaderKind::Additive) shader = ShaderKind::UIDefault;
        Color tint = mat ? mat->color : Color{};
        // The inherited alpha fades only the tint's alpha; the colour channels stay as they are.
        tint.a *= v.alpha;
        ++out.graphics;
        subs.clear();
        // A true result means the graphic supplied its own meshes and textures, so the single-mesh
        // path is skipped.
        if (g.populateSubMeshes(subs)) {
            for (const auto& s : subs) append(v, s.texture, shader, tint, s.mesh);
            return;
        }
        scratch.clear();
        g.populateMesh(scratch);
        std::shared_ptr<Texture> tex = g.mainTexture();
        // The material's texture stands in only when the graphic has none of its own.
        if (!tex && mat) tex = mat->mainTexture;
        append(v, tex, shader, tint, scratch);
    }
};

}  // namespace

void gatherUi(const Scene& scene, UiDrawList& out) {
    out.clear();
    UiGatherer g{out, {}, {}};
    walkUi(scene, [&](const UiVisit& v) { g.visit(v); });
}

}  // namespace platform
