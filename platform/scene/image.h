#pragma once
// An image: a sprite drawn into its node's rectangle, whole (simple), nine-sliced
// by the sprite's borders (sliced), or partly (filled, by fillAmount).
#include "platform/scene/graphic.h"

namespace platform {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;          // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial: 0 bottom, 1 right, 2 top, 3 left
    float fillAmount = 1.f;      // 0..1
    bool fillClockwise = true;
    bool preserveAspect = false;

    std::shared_ptr<Texture> mainTexture() const override { return sprite ? sprite->texture : nullptr; }
    void populateMesh(UiMesh& mesh) const override;
    // Sizes the node's rectangle to the sprite's pixel size.
    void setNativeSize();
};

}  // namespace platform
