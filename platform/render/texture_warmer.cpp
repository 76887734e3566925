/*
 * Queues scene nodes by weak reference and, when asked, walks the subtrees still alive into one
 * list of textures without duplicates, emptying the queue.
 */
#include "platform/render/texture_warmer.h"

#include <algorithm>

#include "platform/scene/graphic.h"

namespace platform {
namespace {

std::vector<std::weak_ptr<Node>>& requests() {
    static std::vector<std::weak_ptr<Node>> r;
    return r;
}

}  // namespace

void TextureWarmer::request(const NodePtr& root) {
    if (root) requests().push_back(root);
}

std::vector<std::shared_ptr<Texture>> TextureWarmer::take() {
    std::vector<std::shared_ptr<Texture>> out;
    std::vector<Graphic*> graphics;
    for (const auto& weak : requests()) {
        const NodePtr root = weak.lock();
        // A queued root is not kept alive, so it may be gone or destroyed by now.
        if (!root || root->destroyed()) continue;
        graphics.clear();
        root->getComponentsInChildren(graphics, true);
        for (const Graphic* g : graphics) {
            // A graphic without a material yields a null here, which the test below drops.
            for (std::shared_ptr<Texture> t : {g->mainTexture(), g->material ? g->material->mainTexture : nullptr})
                if (t && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(std::move(t));
        }
    }
    requests().clear();
    return out;
}

void TextureWarmer::clear() { requests().clear(); }

}  // namespace platform
