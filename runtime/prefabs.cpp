#include "runtime/prefabs.h"

#include "platform/core/log.h"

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
