#pragma once
// UI canvases: the root of a UI tree drawn over the 3D view, its scaler that maps
// a reference resolution onto the screen, and canvas groups that fade subtrees.
#include "platform/scene/component.h"
#include "platform/math/vec.h"

namespace platform {

// Marks the root node of a screen-space UI tree.
class Canvas : public Component {
public:
    int sortingOrder = 0;
};

// Scales the canvas so that the reference resolution fits the screen: with
// matchWidthOrHeight 0 the reference width fills the screen width, with 1 the
// reference height fills the screen height, in between a logarithmic blend.
class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{640, 1136};
    float matchWidthOrHeight = 0.f;
    float scaleFactor = 1.f;  // result of the last apply()

    // Places the canvas node for a screen of that size in pixels: its position is the
    // screen centre, its scale the scale factor, its size the screen in canvas units.
    void apply(int screenWidth, int screenHeight);
};

// Multiplies the opacity of every graphic under its node by `alpha`, and can make
// the subtree ignore input.
class CanvasGroup : public Component {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    std::optional<FloatMember> floatMember(std::string_view name) override {
        if (name == "alpha") return FloatMember::ofField(alpha);
        if (name == "interactable" || name == "blocksRaycasts") return FloatMember::other();
        return std::nullopt;
    }
};

}  // namespace platform
