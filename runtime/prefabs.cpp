#include "runtime/prefabs.h"

#include <filesystem>
#include <system_error>

#include "platform/core/log.h"
#include "platform/res/assets_dir.h"

void Prefabs::Add(const std::vector<std::shared_ptr<const platform::Template>>& gos) {
    for (const auto& t : gos)
        if (t) s.set(t->name(), t);
}

platform::NodePtr Prefabs::Instantiate(const std::string& name, const platform::NodePtr& parent) {
    const auto* t = s.find(name);
    if (!t) {
        platform::Log::error("木有预制体：" + name + "\n");
        return nullptr;
    }
    try {
        platform::NodePtr n = (*t)->instantiate(parent);
        n->setName(name);
        return n;
    } catch (const platform::TemplateError& e) {
        // Only a resource that vanished after loading gets here; the caller gets no node.
        platform::Log::error(std::string(e.what()) + "\n");
        return nullptr;
    }
}

std::string Prefabs::missingReason(const std::string& name) {
    const std::string file = "Prefab/" + name + ".json";
    const std::filesystem::path path = platform::AssetsDir::folder("Prefab") / (name + ".json");
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return file + ": the file is missing";
    // The registry left the file out when it failed to load; reading it again
    // gives the reason.
    try {
        platform::Template::load(path);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "木有预制体：" + name;
}
