/*
 * Hands out resource ids, loads texture pixels on demand and measures meshes.
 */
#include "platform/scene/resources.h"

#include <algorithm>
#include <atomic>

#include "platform/core/log.h"

namespace platform {

uint64_t nextResourceId() {
    // Atomic, so resources made on several threads still get different ids; counting starts at 1.
    static std::atomic<uint64_t> next{1};
    return next++;
}

bool Texture::ensurePixels() {
    if (pixels.empty() && reload) {
        std::string why;
        if (!reload(*this, why)) {
            Log::error(name + ": " + why + "\n");
            return false;
        }
    }
    // Also false, without a log line, when there is no source or the source succeeded but
    // delivered nothing.
    return !pixels.empty();
}

const std::shared_ptr<Texture>& whiteTexture() {
    static const std::shared_ptr<Texture> white = [] {
        auto t = std::make_shared<Texture>();
        t->name = "white";
        t->width = t->height = 4;
        // 4 x 4 texels of 4 bytes, 64 in all.
        t->pixels.assign(4 * 4 * 4, 255);
        return t;
    }();
    return white;
}

void Mesh::computeBounds() {
    if (positions.empty()) {
        boundsMin = boundsMax = {};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box unless the mesh reaches it.
    boundsMin = boundsMax = positions.front();
    for (const Vec3& p : positions) {
        boundsMin = {std::min(boundsMin.x, p.x), std::min(boundsMin.y, p.y), std::min(boundsMin.z, p.z)};
        boundsMax = {std::max(boundsMax.x, p.x), std::max(boundsMax.y, p.y), std::max(boundsMax.z, p.z)};
    }
}

}  // namespace platform
