// Template loaders of the components of platform/scene and platform/anim.
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/anim/animator.h"
#include "platform/res/json_number.h"
#include "platform/res/template.h"
#include "platform/res/template_cache.h"
#include "platform/res/template_fields.h"
#include "platform/scene/camera.h"
#include "platform/scene/canvas.h"
#include "platform/scene/image.h"
#include "platform/scene/mesh_renderer.h"

namespace platform {
namespace {

// Called before a component is added, so a wrong kind of node is reported without being changed.
void needUI(Node& node, const TemplateContext& ctx, const char* type) {
    if (!node.isUI()) ComponentLoaders::fail(ctx, std::string(type) + ": needs a UI node (give the node a \"rect\")");
}

void loadImage(Node& node, const nlohmann::json& j, const TemplateContext& ctx) {
    needUI(node, ctx, "Image");
    TemplateFields f(j, ctx, "Image");
    // The component is added before its fields are checked, so an error further down leaves it on
    // the node; the load has to be abandoned as a whole.
    auto* img = node.addComponent<Image>();
    const std::string sprite = f.string("sprite");
    // No sprite is allowed, but a reference that is given must resolve: ctx.sprite() throws for an
    // unknown one.
    if (!sprite.empty()) img->sprite = ctx.sprite(sprite);
    // The current value is passed as the fallback, so an absent key keeps the default set by Image
    // itself.
    img->color = f.color("color", img->color);
    img->raycastTarget = f.boolean("raycastTarget", img->raycastTarget);
    if (const nlohmann::json* m = f.get("material")) img->material = ctx.material(*m);
    img->type = f.choice("imageType", Image::Type::Simple,
                         {{"simple", Image::Type::Simple}, {"sliced", Image::Type::Sliced},
                          {"filled", Image::Type::Filled}});
    img->fillMethod = f.choice("fillMethod", Image::FillMethod::Horizontal,
                               {{"horizontal", Image::FillMethod::Horizontal},
                                {"vertical", Image::FillMethod::Vertical},
                                {"radial360", Image::FillMethod::Radial360}});
    img->fillOrigin = f.integer("fillOrigin", 0);
    if (img->fillOrigin < 0 || img->fillOrigin > 3) f.fail("fillOrigin", "expected 0 to 3");
    img->fillAmount = f.number("fillAmount", 1);
    if (img->fillAmount < 0 || img->fillAmount > 1) f.fail("fillAmount", "expected 0 to 1");
    img->fillClockwise = f.boolean("fillClockwise", true);
    img->preserveAspect = f.boolean("preserveAspect", false);
    // Has to come after the sprite is read, because the size is taken from it.
    if (f.boolean("nativeSize", false)) {
        if (!img->sprite) f.fail("nativeSize", "needs a sprite");
        img->setNativeSize();
    }
    // Called after the last field is read, so each key this loader knows has been asked for by
    // then. A new field must be read above it.
    f.finish();
}

// Unlike Image and Canvas this does not ask for a UI node, so a group may sit on any node.
void loadCanvasGroup(Node& node, const nlohmann::json& j, const TemplateContext& ctx) {
    TemplateFields f(j, ctx, "CanvasGroup");
    auto* g = node.addComponent<CanvasGroup>();
    g->alpha = f.number("alpha", 1);
    if (g->alpha < 0 || g->alpha > 1) f.fail("alpha", "expected 0 to 1");
    g->interactable = f.boolean("interactable", true);
    g->blocksRaycasts = f.boolean("blocksRaycasts", true);
    g->ignoreParentGroups = f.boolean("ignoreParentGroups", false);
    f.finish();
}

void loadCanvas(Node& node, const nlohmann::json& j, const TemplateContext& ctx) {
    needUI(node, ctx, "Canvas");
    TemplateFields f(j, ctx, "Canvas");
    node.addComponent<Canvas>()->sortingOrder = f.integer("sortingOrder", 0);
    f.finish();
}

void loadCanvasScaler(Node& node, const nlohmann::json& j, const TemplateContext& ctx) {
    needUI(node, ctx, "CanvasScaler");
    TemplateFields f(j, ctx, "CanvasScaler");
    auto* s = node.addComponent<CanvasScaler>();
    // Both sizes are checked even when the key is absent, so the default of CanvasScaler has to be
    // above 0 as well.
    s->referenceResolution = f.vec2("referenceResolution", s->referenceResolution);
    if (s->referenceResolution.x <= 0 || s->referenceResolution.y <= 0)
        f.fail("referenceResolution", "expected two sizes above 0");
    s->matchWidthOrHeight = f.number("match", 0);
    if (s->matchWidthOrHeight < 0 || s->matchWidthOrHeight > 1) f.fail("match", "expected 0 to 1");
    f.finish();
}

void loadMeshRenderer(Node& node, const nlohmann::json& j, const TemplateContext& ctx) {
    TemplateFields f(j, ctx, "MeshRenderer");
    const nlohmann::json* mesh = f.get("mesh");
    // The pointer is used below without another test, so this relies on fail() not returning.
    if (!mesh) f.fail("mesh", "missing");
    const nlohmann::json* material = f.get("material");
    if (!material) f.fail("material", "missing");
    auto m = ctx.mesh(*mesh);
    auto mat = ctx.material(*material);
    // Mesh and material are resolved first because the constructor takes them; when either fails,
    // the node gets no renderer.
    auto* r = node.addComponent<MeshRenderer>(std::move(m), std::move(mat));
    r->castShadows = f.boolean("castShadows", true);
    r->receiveShadows = f.boolean("receiveShadows", true);
    f.finish();
}

void loadCamera(Node& node, const nlohmann::json& j, const TemplateContext& ctx) {
    TemplateFields f(j, ctx, "Camera");
    auto* c = node.addComponent<Camera>();
    c->fieldOfView = f.number("fieldOfView", c->fieldOfView);
    // Both ends are excluded: a perspective view depends on the tangent of half the angle, which
    // is 0 at 0 degrees and has no finite value at 180.
    if (c->fieldOfView <= 0 || c->fieldOfView >= 180) f.fail("fieldOfView", "expected a number of degrees from 0 to 180");
    c->nearClip = f.number("near", c->nearClip);
    c->farClip = f.number("far", c->farClip);
    // Checked after both are read, so a key given alone is compared with the default of the other.
    // A wrong near is reported under "far" too.
    if (c->nearClip <= 0 || c->farClip <= c->nearClip) f.fail("far", "expected 0 < near < far");
    c->background = f.color("background", c->background);
    f.finish();
}

void loadLight(Node& node, const nlohmann::json& j, const TemplateContext& ctx) {
    TemplateFields f(j, ctx, "Light");
    auto* l = node.addComponent<Light>();
    l->type = f.choice("lightType", Light::Type::Directional,
                       {{"directional", Light::Type::Directional}, {"point", Light::Type::Point}});
    l->color = f.color("color", l->color);
    l->intensity = f.number("intensity", l->intensity);
    l->range = f.number("range", l->range);
    // Range must be above 0 for directional lights as well, and either fault is reported under
    // "intensity".
    if (l->intensity < 0 || l->range <= 0) f.fail("intensity", "expected intensity >= 0 and range > 0");
    l->castShadows = f.boolean("castShadows", l->castShadows);
    f.finish();
}

// Adds no component: the setting is global, so the template loaded last decides it.
void loadRenderSettings(Node&, const nlohmann::json& j, const TemplateContext& ctx) {
    TemplateFields f(j, ctx, "RenderSettings");
    // Held in a local until finish() has returned, so an error thrown while reading leaves the
    // global colour as it was.
    const Color ambient = f.color("ambient", RenderSettings::current().ambient);
    f.finish();
    RenderSettings::current().ambient = ambient;
}

// ---- Animator

std::vector<AnimState> parseStates(const nlohmann::json& j, const TemplateContext& ctx, std::string& defaultState) {
    // Reads the outer fields, then each state with its clip, and checks references between states
    // last. Any error throws, so the caller never sees a partial list.
    TemplateFields f(j, ctx, "Animator");
    defaultState = f.string("default");
    const nlohmann::json* states = f.get("states");
    if (!states || !states->is_array() || states->empty()) f.fail("states", "expected a list of states");
    f.finish();
    std::vector<AnimState> out;
    for (const auto& sj : *states) {
        AnimState s;
        {
            // This first reader only fetches the name, so that the second can quote it in its
            // messages. Its finish() is not called, since the other keys are still unread.
            TemplateFields nf(sj, ctx, "Animator state");
            s.name = nf.string("name");
            if (s.name.empty()) nf.fail("name", "missing");
            // Names must be unique because "default" and "next" refer to states by name.
            for (const auto& o : out)
                if (o.name == s.name) nf.fail("name", "two states named \"" + s.name + "\"");
        }
        const std::string where = "Animator state \"" + s.name + "\"";
        TemplateFields named(sj, ctx, where);
        // Asked for again on behalf of the second reader, whose finish() is called; the value is
        // already in s.name.
        named.get("name");
        s.loop = named.boolean("loop", false);
        s.next = named.string("next");
        s.speed = named.number("speed", 1);
        if (s.speed <= 0) named.fail("speed", "expected a number above 0");
        s.fade = named.number("fade", 0.1f);
        if (s.fade < 0) named.fail("fade", "expected 0 or more seconds");
        auto clip = std::make_shared<AnimClip>();
        // -1 marks an absent length, which is then taken from the keys below.
        const float length = named.number("length", -1);
        const nlohmann::json* tracks = named.get("tracks");
        if (!tracks || !tracks->is_array()) named.fail("tracks", "expected a list of tracks");
        named.finish();
        // The latest key time over all tracks of this state, not just the last track.
        float lastKey = 0;
        for (const auto& tj : *tracks) {
            TemplateFields tf(tj, ctx, where + " track");
            AnimTrack t;
            t.path = tf.string("path");
            t.property = tf.choice("property", AnimProperty::Position,
                                   {{"position", AnimProperty::Position},
                                    {"rotation", AnimProperty::Rotation},
                                    {"scale", AnimProperty::Scale}});
            // The word is turned straight into the flag: "step" gives true, "linear" or no entry
            // gives false.
            t.step = tf.choice("interpolation", false, {{"linear", false}, {"step", true}});
            const nlohmann::json* keys = tf.get("keys");
            if (!keys || !keys->is_array() || keys->empty())
                tf.fail("keys", "expected a list of [time, [x, y, z]] keys");
            for (const auto& k : *keys) {
                auto bad = [&] { tf.fail("keys", "expected [time, [x, y, z]] with times rising from 0"); };
                // The sizes are tested before the elements are touched. As above, the code after
                // bad() relies on it not returning.
                if (!k.is_array() || k.size() != 2 || !isFloat(k[0]) || !k[1].is_array() || k[1].size() != 3) bad();
                const float time = k[0].get<float>();
                // Times must rise strictly within a track, so 0, 0.5, 0.5 fails at the third key.
                // The first key may be later than 0.
                if (!std::isfinite(time) || time < 0 || (!t.times.empty() && time <= t.times.back())) bad();
                Vec3 v;
                // Lets one loop check and fill x, y and z in turn.
                float* c[3] = {&v.x, &v.y, &v.z};
                for (int i = 0; i < 3; ++i) {
                    if (!isFloat(k[1][i])) bad();
                    *c[i] = k[1][i].get<float>();
                }
                // times and values run in parallel: entry i of one belongs to entry i of the
                // other, so both are added only once the whole key is valid.
                t.times.push_back(time);
                t.values.push_back(v);
            }
            tf.finish();
            lastKey = std::max(lastKey, t.times.back());
            // Two tracks of one state may not drive the same value.
            for (const auto& o : clip->tracks)
                if (o.path == t.path && o.property == t.property)
                    tf.fail("property", "animated twice in state \"" + s.name + "\"");
            // Added after the comparison, so a track is not compared with itself. Paths are
            // compared as text.
            clip->tracks.push_back(std::move(t));
        }
        // With keys up to 0.5, no length gives a clip of 0.5 seconds, a length of 2 is used as
        // given, and 0.3 is refused because it would cut off keys.
        if (length >= 0 && length < lastKey) ComponentLoaders::fail(ctx, where + ": length is shorter than its keys");
        clip->length = length >= 0 ? length : lastKey;
        // A single key at 0 with no length makes a clip of length 0, which is accepted for a state
        // that does not loop.
        if (s.loop && clip->length <= 0) ComponentLoaders::fail(ctx, where + ": a looping state needs a length");
        s.clip = std::move(clip);
        out.push_back(std::move(s));
    }
    // Used after all states are read, so "next" may name a state further down the list or the
    // state itself. An empty name means none was given and is not looked up.
    auto known = [&](const std::string& name) {
        return std::any_of(out.begin(), out.end(), [&](const AnimState& s) { return s.name == name; });
    };
    if (!defaultState.empty() && !known(defaultState))
        ComponentLoaders::fail(ctx, "Animator: default: no state \"" + defaultState + "\"");
    for (const auto& s : out)
        if (!s.next.empty() && !known(s.next))
            ComponentLoaders::fail(ctx, "Animator state \"" + s.name + "\": next: no state \"" + s.next + "\"");
    return out;
}

// Kept whole in the template cache, so a clone needs neither the JSON nor the checks again.
struct ParsedAnimator {
    std::string defaultState;
    std::vector<AnimState> states;
};

void loadAnimator(Node& node, const nlohmann::json& j, const TemplateContext& ctx) {
    // The clips are parsed once per template and shared by its clones.
    std::shared_ptr<ParsedAnimator> parsed;
    if (ctx.cache) {
        // The key is the address of the JSON node, so that node must stay in place while the cache
        // is used, and its entry must hold this type for the cast to be valid.
        auto it = ctx.cache->entries.find(&j);
        if (it != ctx.cache->entries.end()) parsed = std::static_pointer_cast<ParsedAnimator>(it->second);
    }
    if (!parsed) {
        parsed = std::make_shared<ParsedAnimator>();
        // Stored only after parsing succeeds; an exception leaves no entry behind.
        parsed->states = parseStates(j, ctx, parsed->defaultState);
        if (ctx.cache) ctx.cache->entries.emplace(&j, parsed);
    }
    auto* a = node.addComponent<Animator>();
    a->defaultState = parsed->defaultState;
    // The states are passed as const and not moved, because later clones read the same list.
    // Copies of a state share its clip through the pointer.
    for (const auto& s : parsed->states) a->addState(s);
}

}  // namespace

// May be called repeatedly. Only the first call registers, so a later one does not overwrite a
// loader added under the same name in between.
void registerBuiltinComponentLoaders() {
    static std::once_flag once;
    std::call_once(once, [] {
        ComponentLoaders::add("Image", loadImage);
        ComponentLoaders::add("CanvasGroup", loadCanvasGroup);
        ComponentLoaders::add("Canvas", loadCanvas);
        ComponentLoaders::add("CanvasScaler", loadCanvasScaler);
        ComponentLoaders::add("MeshRenderer", loadMeshRenderer);
        ComponentLoaders::add("Camera", loadCamera);
        ComponentLoaders::add("Light", loadLight);
        ComponentLoaders::add("RenderSettings", loadRenderSettings);
        ComponentLoaders::add("Animator", loadAnimator);
    });
}

}  // namespace platform
