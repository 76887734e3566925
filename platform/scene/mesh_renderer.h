#pragma once
// Draws a mesh with a material in the 3D pass.
#include <memory>

#include "platform/scene/component.h"
#include "platform/scene/resources.h"

namespace platform {

class MeshRenderer : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    bool castShadows = true;
    bool receiveShadows = true;

    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat)
        : mesh(std::move(m)), shared_(std::move(mat)) {}

    // The material shared with other renderers (as loaded from a template).
    const std::shared_ptr<Material>& sharedMaterial() const { return shared_; }
    void setSharedMaterial(std::shared_ptr<Material> m) {
        shared_ = std::move(m);
        own_.reset();
    }
    // This renderer's own instance of the material, copied from the shared one the
    // first time it is asked for; changing it changes this renderer only.
    Material& material() {
        if (!own_) own_ = shared_ ? shared_->clone() : std::make_shared<Material>();
        return *own_;
    }
    // What the renderer draws with: the own instance if there is one, else the shared one.
    const Material* drawMaterial() const { return own_ ? own_.get() : shared_.get(); }

private:
    std::shared_ptr<Material> shared_;
    std::shared_ptr<Material> own_;
};

}  // namespace platform
