#include "platform/res/component_loaders.h"

#include <unordered_map>

namespace platform {
namespace {
std::unordered_map<std::string, ComponentLoader>& loaders() {
    static std::unordered_map<std::string, ComponentLoader> m;
    return m;
}
}  // namespace

void ComponentLoaders::add(const std::string& type, ComponentLoader loader) { loaders()[type] = std::move(loader); }

const ComponentLoader* ComponentLoaders::find(const std::string& type) {
    auto it = loaders().find(type);
    return it == loaders().end() ? nullptr : &it->second;
}

void ComponentLoaders::fail(const TemplateContext& ctx, const std::string& what) {
    throw TemplateError(ctx.file + ": " + ctx.nodePath + ": " + what);
}

}  // namespace platform
