/*
 * Builds the clipping and scrolling components of a UI node from their JSON template data. Each
 * loader makes the node a UI node, adds the component and fills its fields through one helper that
 * supplies defaults. Errors in the data are reported through ComponentLoaders::fail with the
 * template's context.
 */
#include "platform/input/input_components.h"

#include <nlohmann/json.hpp>

#include "platform/input/scroll_rect.h"
#include "platform/res/component_loaders.h"
#include "platform/scene/rect_mask.h"

namespace platform {
namespace {

// T comes from the fallback, so its type matters: 0.f reads 2.5 as it is, where 0 would read it as
// an int and cut it to 2. Only a missing key gives the fallback; a value of the wrong type, null
// included, is an error.
template <class T>
T field(const nlohmann::json& d, const char* key, T fallback, const TemplateContext& ctx) {
    const auto it = d.find(key);
    if (it == d.end()) return fallback;
    try {
        return it->template get<T>();
    } catch (const nlohmann::json::exception&) {
        ComponentLoaders::fail(ctx, std::string("bad value of \"") + key + "\"");
    }
}

void loadRectMask(Node& node, const nlohmann::json& d, const TemplateContext& ctx) {
    node.makeUI();
    auto* m = node.addComponent<RectMask>();
    m->enabled = field(d, "enabled", true, ctx);
    m->padding = field(d, "padding", 0.f, ctx);
}

void loadScrollRect(Node& node, const nlohmann::json& d, const TemplateContext& ctx) {
    node.makeUI();
    auto* s = node.addComponent<ScrollRect>();
    s->contentPath = field(d, "content", std::string(), ctx);
    // A missing path and an empty one fail alike; the viewport below may stay empty.
    if (s->contentPath.empty()) ComponentLoaders::fail(ctx, "ScrollRect needs \"content\", a path below its node");
    s->viewportPath = field(d, "viewport", std::string(), ctx);
    s->horizontal = field(d, "horizontal", false, ctx);
    s->vertical = field(d, "vertical", true, ctx);
    const std::string movement = field(d, "movementType", std::string("Elastic"), ctx);
    if (movement == "Elastic") s->movementType = ScrollRect::MovementType::Elastic;
    else if (movement == "Clamped") s->movementType = ScrollRect::MovementType::Clamped;
    else if (movement == "Unrestricted") s->movementType = ScrollRect::MovementType::Unrestricted;
    else ComponentLoaders::fail(ctx, "unknown movementType \"" + movement + "\"");
    s->elasticity = field(d, "elasticity", 0.1f, ctx);
    s->scrollSensitivity = field(d, "scrollSensitivity", 1.f, ctx);
    s->inertia = field(d, "inertia", true, ctx);
    s->decelerationRate = field(d, "decelerationRate", 0.135f, ctx);
}

}  // namespace

void registerInputComponents() {
    ComponentLoaders::add("RectMask", loadRectMask);
    ComponentLoaders::add("ScrollRect", loadScrollRect);
}

}  // namespace platform
