#pragma once
// Clips the graphics of its node's subtree to the node's rectangle, for drawing
// and for input (a point outside the rectangle hits nothing inside it). The clip
// is the rectangle's screen-aligned bounds, which is exact for unrotated canvases.
#include "platform/scene/component.h"

namespace platform {

class RectMask : public Component {
public:
    bool enabled = true;
    // Extra margin around the rectangle, in the node's units (negative shrinks it).
    float padding = 0.f;
};

}  // namespace platform
