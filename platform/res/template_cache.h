#pragma once
// Resolutions made while building a template, shared by all clones of that
// template: meshes and in-place materials by the address of their description.
#include <memory>
#include <unordered_map>

namespace platform {

class TemplateCache {
public:
    std::unordered_map<const void*, std::shared_ptr<void>> entries;
};

}  // namespace platform
