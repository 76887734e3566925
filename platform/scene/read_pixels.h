#pragma once
// Reading the pixels of several textures from their files side by side: a page
// that shows several atlases for the first time (the loading page, the menu)
// then waits for the slowest image rather than for all of them in turn.
#include <vector>

#include "platform/scene/resources.h"

namespace platform {

// Fills the pixels of every listed texture that has a source and no pixels yet,
// two at a time, this thread and one more. Nothing else may touch the textures
// meanwhile. A texture that cannot
// be read is left empty: `ensurePixels` reports it when it is next needed.
void readPixelsTogether(const std::vector<Texture*>& textures);

}  // namespace platform
