/*
 * Holds the clamped screen size and passes orientation requests to one replaceable handler.
 */
#include "platform/core/screen.h"

namespace platform {
namespace {
std::function<void(ScreenOrientation)>& handler() {
    static std::function<void(ScreenOrientation)> h;
    return h;
}
}  // namespace

void Screen::setSize(int width, int height) {
    // Negative sizes become 0.
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
}

void Screen::requestOrientation(ScreenOrientation orientation) {
    // Stored before the handler runs, so the request is kept even when no handler is set.
    requested_ = orientation;
    if (handler()) handler()(orientation);
}

void Screen::setOrientationHandler(std::function<void(ScreenOrientation)> h) { handler() = std::move(h); }

void Screen::reset() {
    width_ = 540;
    height_ = 960;
    requested_ = ScreenOrientation::Any;
    handler() = nullptr;
}

}  // namespace platform
