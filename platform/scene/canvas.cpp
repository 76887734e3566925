/*
 * Fits a canvas node to the screen by blending the width and height ratios into one uniform scale.
 */
#include "platform/scene/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/node.h"

namespace platform {

void CanvasScaler::apply(int screenWidth, int screenHeight) {
    Node* n = node();
    // Also keeps zero or negative sizes away from the logarithms and divisions below.
    if (!n || screenWidth <= 0 || screenHeight <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return;
    const float lw = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    const float lh = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    const float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    // For a 2560x1136 screen, a 640x1136 reference and match 0.5, lw is 2 and lh is 0, giving a
    // factor of 2 and a canvas of 1280x568 units.
    scaleFactor = std::exp2(lw + (lh - lw) * m);
    auto& r = n->makeUI();
    r.anchorMin = r.anchorMax = {0, 0};
    r.pivot = {0.5f, 0.5f};
    n->setSizeDelta({screenWidth / scaleFactor, screenHeight / scaleFactor});
    n->setLocalScale({scaleFactor, scaleFactor, scaleFactor});
    n->setLocalPosition({screenWidth * 0.5f, screenHeight * 0.5f, 0});
}

}  // namespace platform
