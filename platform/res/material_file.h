#pragma once
// Materials of the resource folder "Shader" and materials described in place in
// templates share one JSON form:
//   {"name": "金", "shader": "Lit", "color": "#e8b84a", "texture": "Texture/board/wood.png",
//    "emission": [0, 0, 0], "metallic": 0.9, "smoothness": 0.7}
// shader is one of UIDefault, UIGrey, Lit, Unlit, Additive (default Lit); the
// texture path is relative to the assets folder.
#include <nlohmann/json_fwd.hpp>

#include "platform/scene/resources.h"

namespace platform {

// Throws std::invalid_argument naming the bad field.
Material parseMaterial(const nlohmann::json& description);

}  // namespace platform
