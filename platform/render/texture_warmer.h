#pragma once
// Images a screen will show soon, read and handed to the GPU in the frames
// before it appears, so that the frame that first shows it has nothing to wait
// for (a page built at start-up and still hidden: the menu behind the loading
// page). The game asks for a node's whole subtree, shown or not; the renderer
// serves the requests a little each frame, one image being read at a time
// beside the frames. Headless, with no renderer, the requests are dropped.
#include <memory>
#include <vector>

#include "platform/scene/node.h"
#include "platform/scene/resources.h"

namespace platform {

class TextureWarmer {
public:
    static void request(const NodePtr& root);
    // The renderer's side: the images of every graphic under the roots asked
    // for since the last call, in tree order, each once.
    static std::vector<std::shared_ptr<Texture>> take();
    static void clear();
};

}  // namespace platform
