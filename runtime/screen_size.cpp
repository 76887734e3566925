/*
 * Fits a fixed design size to the real screen and publishes the result through Const. start hooks
 * refresh into the frame loop; refresh returns at once while the pixel size is unchanged,
 * otherwise it picks the direction, computes the sizes, updates scaler and container and calls the
 * callbacks last. The two orientation switches exchange the design's sides and zero the stored
 * size, which forces the next refresh through.
 */
#include "runtime/screen_size.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "context/const.h"
#include "platform/core/screen.h"
#include "runtime/enter_frames.h"

using platform::Action;

namespace {

// One Action for the per-frame check, so that starting twice registers it once.
const Action& refreshAction() {
    static const Action a([] { ScreenSize::refresh(); });
    return a;
}

// ceil((a / b) * c) in single precision, as the layout sizes are computed.
int32_t ceilRatio(int a, int b, int c) {
    // The casts keep the fraction: 750 / 1334 in integers would be 0. Rounds up: 1334 / 750 * 640
    // = 1138.35 gives 1139. b must not be 0, which refresh ensures by leaving early on a screen
    // without area.
    const float q = (static_cast<float>(a) / static_cast<float>(b)) * static_cast<float>(c);
    return static_cast<int32_t>(std::ceil(q));
}

}  // namespace

void ScreenSize::start(const platform::NodePtr& _canvas, const platform::NodePtr& _container) {
    canvas = _canvas;
    canvasScaler = canvas ? canvas->getComponent<platform::CanvasScaler>() : nullptr;
    rtf = canvas;
    container = _container;
    currDir = dir0;
    oldDir = dir0;
    if (Const::enterFrames) Const::enterFrames->add(refreshAction());
    refresh();
}

void ScreenSize::on(const Action& check) {
    if (std::find(checks.begin(), checks.end(), check) == checks.end()) checks.push_back(check);
}

void ScreenSize::off(const Action& check) {
    auto it = std::find(checks.begin(), checks.end(), check);
    if (it != checks.end()) checks.erase(it);
}

void ScreenSize::refresh() {
    const int w = platform::Screen::width(), h = platform::Screen::height();
    if (w == sw && h == sh) return;
    // Stored before the area check, so that a minimised window is reported once and its return
    // counts as a change.
    sw = w;
    sh = h;
    debugMsg += std::to_string(sw) + "x" + std::to_string(sh) + "\n";
    // A screen without area (a minimised window) has no layout; keep the last one.
    if (sw <= 0 || sh <= 0) return;

    const bool landscapeDesign = Const::wid0 > Const::hei0;
    // Strict comparisons: a square screen matches neither design and is laid out turned.
    const bool matches = landscapeDesign ? sw > sh : sw < sh;
    int ew = sw, eh = sh;
    if (matches) {
        currDir = dir0;
    } else {
        currDir = dir90;
        std::swap(ew, eh);
    }
    // Compares ew / eh with wid0 / hei0 by cross products, in 64 bits and without rounding. With
    // the 640 x 1136 design, 768 x 1024 gives 872448 > 655360, a fat screen: the canvas is 852 x
    // 1136, while wid x hei stays 640 x 1136. 750 x 1334 gives 852000 < 853760: canvas and layout
    // are both 640 x 1139 before the limits below.
    const int64_t a = static_cast<int64_t>(Const::hei0) * ew, b = static_cast<int64_t>(eh) * Const::wid0;
    肥屏 = landscapeDesign ? a < b : a > b;

    if (landscapeDesign) {
        if (肥屏) {
            Const::canvasWid = Const::wid0;
            Const::canvasHei = ceilRatio(eh, ew, Const::wid0);
            Const::wid = Const::wid0;
            Const::hei = Const::hei0;
        } else {
            Const::canvasWid = ceilRatio(ew, eh, Const::hei0);
            Const::canvasHei = Const::hei0;
            Const::wid = Const::canvasWid;
            Const::hei = Const::hei0;
        }
    } else {
        if (肥屏) {
            Const::canvasWid = ceilRatio(ew, eh, Const::hei0);
            Const::canvasHei = Const::hei0;
            Const::wid = Const::wid0;
            Const::hei = Const::hei0;
        } else {
            Const::canvasWid = Const::wid0;
            Const::canvasHei = ceilRatio(eh, ew, Const::wid0);
            Const::wid = Const::wid0;
            Const::hei = Const::canvasHei;
        }
    }

    // Fat screens fit the design's long side, the others its short side; the
    // match value says whether that side lies along the screen's width (0) or
    // height (1).
    const bool fitLong = 肥屏;
    const bool longSideAlongDesignWidth = landscapeDesign;
    const bool fittedAlongDesignWidth = fitLong ? longSideAlongDesignWidth : !longSideAlongDesignWidth;
    const bool alongScreenWidth = matches ? fittedAlongDesignWidth : !fittedAlongDesignWidth;
    if (canvasScaler) canvasScaler->matchWidthOrHeight = alongScreenWidth ? 0.f : 1.f;

    // Only the layout is limited; canvasWid and canvasHei keep the full size. swid and shei come
    // from the limited values, so they never exceed wid and hei.
    Const::wid = std::min(Const::wid, Const::maxWid);
    Const::hei = std::min(Const::hei, Const::maxHei);
    Const::swid = std::min(Const::wid, Const::saveWid);
    Const::shei = std::min(Const::hei, Const::saveHei);
    debugMsg += "resize: " + std::to_string(Const::wid) + "x" + std::to_string(Const::hei) + "\n";

    // Equal unit rotations give a dot of 1, dir0 against dir90 about 0.707. Rotation and reference
    // resolution are written only when the direction flips.
    if (!(platform::dot(currDir, oldDir) > 0.999999f)) {
        oldDir = currDir;
        if (container) container->setLocalRotation(currDir);
        if (canvasScaler) {
            const bool turned = !(platform::dot(currDir, dir0) > 0.999999f);
            canvasScaler->referenceResolution =
                turned ? platform::Vec2{static_cast<float>(Const::hei0), static_cast<float>(Const::wid0)}
                       : platform::Vec2{static_cast<float>(Const::wid0), static_cast<float>(Const::hei0)};
        }
    }

    // The callbacks must not change the list; walk a copy so that one that does
    // cannot break the walk.
    const std::vector<Action> now = checks;
    for (const Action& check : now) check();
}

void ScreenSize::switchWH() {
    // The limits turn with the design, or a width would be cut by a height's limit. Nothing is
    // recomputed here, so the callers force a refresh.
    std::swap(Const::wid0, Const::hei0);
    std::swap(Const::maxWid, Const::maxHei);
    std::swap(Const::saveWid, Const::saveHei);
}

void ScreenSize::切换为横屏() {
    platform::Screen::requestOrientation(platform::Orientation::Landscape);
    if (Const::wid0 >= Const::hei0) return;
    switchWH();
    // No screen with area is 0 x 0, so refresh cannot take its early return there. If the pixels
    // turn later, the per-frame check lays out again.
    sw = sh = 0;
    refresh();
}

void ScreenSize::切换为竖屏() {
    platform::Screen::requestOrientation(platform::Orientation::Portrait);
    if (Const::hei0 >= Const::wid0) return;
    switchWH();
    sw = sh = 0;
    refresh();
}

void ScreenSize::reset() {
    if (Const::enterFrames) Const::enterFrames->clear(refreshAction());
    canvas = rtf = container = nullptr;
    canvasScaler = nullptr;
    sw = sh = 0;
    oldDir = currDir = dir0;
    肥屏 = false;
    checks.clear();
    debugMsg.clear();
}
