/*
 * Turns template JSON into live node trees in two stages. parseNode walks the JSON once and fills
 * a tree of NodeDesc, checking node fields and component type names but leaving component fields
 * as pointers into the kept document. instantiate then walks that tree with makeNode and fill,
 * where the component loaders read those fields. parse and parseScene run one throwaway
 * instantiate before handing a template out, so a bad component field shows up at parse time. The
 * document therefore has to live, unchanged, as long as its descriptions.
 */
#include "platform/res/template.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/res/assets_dir.h"
#include "platform/res/file_bytes.h"
#include "platform/res/template_cache.h"
#include "platform/res/template_fields.h"

namespace platform {
namespace {

// The root has depth 0, so 65 levels are accepted and the 66th fails. This bounds the recursion of
// parseNode, and with it that of fill.
constexpr int kMaxDepth = 64;

// The checked form of one node. Node fields are stored by value, while components stay as raw JSON
// for their loaders.
struct NodeDesc {
    std::string name;
    std::string path;  // slash path within the template, for messages
    bool active = true;
    // Empty means the layer is taken from the parent when the tree is built, so it can differ from
    // one instance to the next.
    std::optional<int> layer;
    Vec3 position{};
    Vec3 rotation{};  // Euler degrees
    Vec3 scale{1, 1, 1};
    // When set, the node is built as a UI node and position is not used.
    std::optional<RectTransform> rect;
    // Points into Impl::doc, so that document must not be changed after parsing. Entry i belongs
    // to componentTypes[i]; the two lists grow together.
    std::vector<const nlohmann::json*> components;
    std::vector<std::string> componentTypes;
    std::vector<NodeDesc> children;
};

}  // namespace

struct Template::Impl {
    std::string file;
    nlohmann::json doc;
    const nlohmann::json* rootJson = nullptr;
    NodeDesc root;
    const TemplateResources* resources = nullptr;
    // Mutable because building is const, yet context() hands the loaders a writable pointer to it.
    // Its keys are addresses of descriptions, which stay valid because doc lives in the same Impl.
    mutable TemplateCache cache;

    TemplateContext context(const NodeDesc& d) const { return TemplateContext{file, d.path, resources, &cache}; }
    void parseNode(const nlohmann::json& j, NodeDesc& d, const std::string& parentPath, const std::string& fallbackName,
                   int depth);
    NodePtr makeNode(const NodeDesc& d, int parentLayer) const;
    void fill(const NodeDesc& d, const NodePtr& n) const;
};

// Fills d from j and recurses into the children, throwing at the first problem. Only a
// single-template root gets a fallbackName; scene roots and children pass an empty one and so must
// carry a name.
void Template::Impl::parseNode(const nlohmann::json& j, NodeDesc& d, const std::string& parentPath,
                               const std::string& fallbackName, int depth) {
    // Until the node's own name is known, messages point at its parent, or at the fallback name
    // for a root.
    TemplateContext ctx{file, parentPath.empty() ? std::string_view(fallbackName) : std::string_view(parentPath),
                        resources, &cache};
    if (depth > kMaxDepth) ComponentLoaders::fail(ctx, "nodes nested too deeply");
    if (!j.is_object()) ComponentLoaders::fail(ctx, "a node must be an object");
    // The name first, so that every later message names this node.
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string() || it->get_ref<const std::string&>().empty())
            ComponentLoaders::fail(ctx, "node: name: expected a non-empty string");
        d.name = it->get<std::string>();
    } else if (!fallbackName.empty()) {
        d.name = fallbackName;
    } else {
        ComponentLoaders::fail(ctx, "node: name: missing");
    }
    // A node "Icon" under "Button" under the root "Menu" gets the path "Menu/Button/Icon".
    d.path = parentPath.empty() ? d.name : parentPath + "/" + d.name;
    ctx.nodePath = d.path;

    TemplateFields f(j, ctx, "node");
    // The name was taken straight from j above, so this call only marks it as read; without it
    // finish() would reject "name" as unknown.
    f.get("name");
    d.active = f.boolean("active", true);
    // Asks for presence first, so that a missing layer stays empty and is inherited instead of
    // becoming layer 0.
    if (f.has("layer")) {
        const int layer = f.integer("layer", 0);
        if (layer < 0 || layer > 31) f.fail("layer", "expected a layer from 0 to 31");
        d.layer = layer;
    }
    d.rotation = f.vec3("rotation", {});
    d.scale = f.vec3("scale", {1, 1, 1}, true);
    if (const nlohmann::json* r = f.get("rect")) {
        TemplateFields rf(*r, ctx, "rect");
        RectTransform rt;
        // The fallbacks come from the fresh RectTransform, so an omitted key keeps that type's
        // default.
        rt.anchorMin = rf.vec2("anchorMin", rt.anchorMin);
        rt.anchorMax = rf.vec2("anchorMax", rt.anchorMax);
        rt.pivot = rf.vec2("pivot", rt.pivot);
        rt.anchoredPosition = rf.vec2("anchoredPosition", rt.anchoredPosition);
        rt.sizeDelta = rf.vec2("sizeDelta", rt.sizeDelta);
        rf.finish();
        d.rect = rt;
        // finish() would refuse the unread field anyway, but only as unknown; this message tells
        // the author where the placement belongs.
        if (f.has("position")) f.fail("position", "a UI node is placed by rect.anchoredPosition");
    } else {
        d.position = f.vec3("position", {});
    }
    if (const nlohmann::json* cs = f.get("components")) {
        if (!cs->is_array()) f.fail("components", "expected a list");
        for (const auto& c : *cs) {
            if (!c.is_object()) ComponentLoaders::fail(ctx, "components: each entry must be an object");
            auto t = c.find("type");
            if (t == c.end() || !t->is_string()) ComponentLoaders::fail(ctx, "components: an entry has no \"type\"");
            const std::string& type = t->get_ref<const std::string&>();
            // Only the type name is checked here. The component's own fields are checked when its
            // loader runs in the trial build.
            if (!ComponentLoaders::find(type)) ComponentLoaders::fail(ctx, "unknown component type \"" + type + "\"");
            d.components.push_back(&c);
            d.componentTypes.push_back(type);
        }
    }
    if (const nlohmann::json* ch = f.get("children")) {
        if (!ch->is_array()) f.fail("children", "expected a list");
        for (const auto& c : *ch) {
            NodeDesc child;
            parseNode(c, child, d.path, {}, depth + 1);
            d.children.push_back(std::move(child));
        }
    }
    // Has to follow all the reads above, since any key not yet read counts as a misspelling.
    f.finish();
}

// Makes the bare node with its placement, layer and active flag. Components and children are added
// by fill, after the caller has set the parent.
NodePtr Template::Impl::makeNode(const NodeDesc& d, int parentLayer) const {
    NodePtr n = Node::create(d.name);
    if (d.rect) n->makeUI() = *d.rect;
    else n->setLocalPosition(d.position);
    n->setLocalEulerAngles(d.rotation);
    n->setLocalScale(d.scale);
    n->setLayer(d.layer ? *d.layer : parentLayer);
    n->setActive(d.active);
    return n;
}

// Runs the node's loaders in listed order, then builds the children depth first. A loader
// therefore cannot find the template's child nodes yet, but its own node already hangs under its
// parent.
void Template::Impl::fill(const NodeDesc& d, const NodePtr& n) const {
    const TemplateContext ctx = context(d);
    for (size_t i = 0; i < d.components.size(); ++i) {
        const ComponentLoader* loader = ComponentLoaders::find(d.componentTypes[i]);
        if (!loader) ComponentLoaders::fail(ctx, "unknown component type \"" + d.componentTypes[i] + "\"");
        try {
            (*loader)(*n, *d.components[i], ctx);
        } catch (const TemplateError&) {
            // Passed on as it is, so the message is not wrapped a second time by the handler
            // below.
            throw;
        } catch (const std::exception& e) {
            // A loader that let a JSON or argument error through still names the place.
            ComponentLoaders::fail(ctx, d.componentTypes[i] + ": " + e.what());
        }
    }
    for (const NodeDesc& c : d.children) {
        // Uses the layer the parent really got, so an inherited layer travels down through nodes
        // that set none.
        NodePtr child = makeNode(c, n->layer());
        child->setParent(n, false);
        fill(c, child);
    }
}

Template::Template(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Template::~Template() = default;

const std::string& Template::name() const { return impl_->root.name; }
const std::string& Template::file() const { return impl_->file; }

NodePtr Template::instantiate(const NodePtr& parent) const {
    // A root without its own layer takes the parent's; with no parent it gets 5 if it has a rect
    // and 0 otherwise.
    const int parentLayer = parent ? parent->layer() : (impl_->root.rect ? 5 : 0);
    NodePtr root = impl_->makeNode(impl_->root, parentLayer);
    // Placed before its components are made, so that they see their final place.
    if (parent) root->setParent(parent, false);
    try {
        impl_->fill(impl_->root, root);
    } catch (...) {
        root->destroy();  // nothing half-built stays behind
        throw;
    }
    return root;
}

namespace {

std::unique_ptr<Template::Impl> newImpl(const std::string& file, const TemplateResources& resources) {
    auto impl = std::make_unique<Template::Impl>();
    impl->file = file;
    impl->resources = &resources;
    return impl;
}

nlohmann::json parseJson(std::string_view text, const std::string& file) {
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // A syntax error or a number beyond a double; the message carries the offset.
        throw TemplateError(file + ": invalid JSON: " + e.what());
    }
}

// Gives the fallback root name: "UI/Menu.json" becomes "Menu".
std::string stemOf(const std::string& file) {
    return std::filesystem::path(file).stem().string();
}

}  // namespace

std::shared_ptr<const Template> Template::parse(std::string_view json, const std::string& file,
                                                const TemplateResources& resources) {
    // Needed before parseNode, which rejects types that have no registered loader.
    registerBuiltinComponentLoaders();
    auto impl = newImpl(file, resources);
    // Stored in its final place before parsing, because the descriptions keep pointers into it.
    // Moving the unique_ptr later does not move the document.
    impl->doc = parseJson(json, file);
    impl->rootJson = &impl->doc;
    impl->parseNode(impl->doc, impl->root, {}, stemOf(file), 0);
    std::shared_ptr<const Template> t(new Template(std::move(impl)));
    // Build it once: every component loader checks its own fields.
    t->instantiate(nullptr)->destroy();
    return t;
}

std::vector<std::shared_ptr<const Template>> Template::parseScene(std::string_view json, const std::string& file,
                                                                  const TemplateResources& resources) {
    registerBuiltinComponentLoaders();
    auto doc = std::make_shared<nlohmann::json>(parseJson(json, file));
    // The order matters: contains() guards the [] lookup, which would otherwise insert a null
    // "roots". The size test refuses any extra top-level key.
    if (!doc->is_object() || !doc->contains("roots") || !(*doc)["roots"].is_array() || doc->size() != 1)
        throw TemplateError(file + ": a scene file is {\"roots\": [node, ...]}");
    std::vector<std::shared_ptr<const Template>> out;
    for (const auto& rootJson : (*doc)["roots"]) {
        auto impl = newImpl(file, resources);
        // A copy of this root's JSON, so the template does not depend on the shared document,
        // which goes away on return.
        impl->doc = rootJson;
        impl->rootJson = &impl->doc;
        impl->parseNode(impl->doc, impl->root, {}, {}, 0);
        std::shared_ptr<const Template> t(new Template(std::move(impl)));
        // A failure in any root throws out of the whole call, so the caller gets either all
        // templates or none.
        t->instantiate(nullptr)->destroy();
        out.push_back(std::move(t));
    }
    return out;
}

std::shared_ptr<const Template> Template::load(const std::filesystem::path& path,
                                               const TemplateResources& resources) {
    std::error_code ec;
    std::string file = path.string();
    const auto rel = std::filesystem::relative(path, AssetsDir::get(), ec);
    // With assets in /game/assets, /game/assets/UI/Menu.json is shown as "UI/Menu.json".
    // /game/x.json would give "../x.json", so it keeps its full path, as does a path whose
    // relative form cannot be computed.
    if (!ec && !rel.empty() && rel.native().rfind("..", 0) != 0) file = rel.generic_string();
    std::string text;
    if (!readFileBytes(path, text)) throw TemplateError(file + ": cannot open the file");
    return parse(text, file, resources);
}

}  // namespace platform
