#include "platform/render/window.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <iterator>

// The browser's window: the page's canvas "#canvas" with a WebGL 2 context.
// The page lays the canvas out (full screen in portrait, letterboxed on a wide
// screen); the canvas's pixel size follows its laid-out size times the
// device's pixel ratio, read every frame, so a turned phone or the browser's
// bars showing or hiding give the game a new screen size. Input comes from the
// page's pointer events (mouse, touch and pen alike), keys and the history's
// back step, queued until the engine polls.

namespace platform {
namespace {

std::vector<WindowEvent>* gQueue = nullptr;

// clang-format off
// Kinds as the page sends them; see post().
EM_JS(void, sg_window_listen, (), {
    var canvas = Module["canvas"] || document.getElementById("canvas");
    var post = Module["_sg_window_post"];
    // Pixel coordinates of the canvas's drawing buffer, origin bottom-left.
    function at(e) {
        var r = canvas.getBoundingClientRect();
        var sx = r.width > 0 ? canvas.width / r.width : 1, sy = r.height > 0 ? canvas.height / r.height : 1;
        return [(e.clientX - r.left) * sx, canvas.height - (e.clientY - r.top) * sy];
    }
    // The mouse is pointer 0; every finger gets the next number, as on the
    // desktop. Only the first finger down is the pointer: a second one, while
    // the first is held, is ignored.
    var finger = null, mouseDown = false, nextFinger = 1;
    function idOf(e) { return e.pointerType === "mouse" ? 0 : finger.id; }
    canvas.addEventListener("pointerdown", function (e) {
        e.preventDefault();
        if (e.pointerType === "mouse") {
            if (e.button !== 0 || mouseDown) return;
            mouseDown = true;
        } else {
            if (finger) return;
            finger = {pointer: e.pointerId, id: nextFinger++};
        }
        try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
        var p = at(e);
        post(1, idOf(e), p[0], p[1], 0, 0);
    }, {passive: false});
    function mine(e) {
        return e.pointerType === "mouse" ? true : (finger && finger.pointer === e.pointerId);
    }
    canvas.addEventListener("pointermove", function (e) {
        if (!mine(e)) return;
        var p = at(e);
        post(2, idOf(e), p[0], p[1], 0, 0);
    });
    function release(kind) {
        return function (e) {
            if (e.pointerType === "mouse") {
                if (!mouseDown || (kind === 3 && e.button !== 0)) return;
                mouseDown = false;
            } else if (!mine(e)) return;
            var p = at(e), id = idOf(e);
            if (e.pointerType !== "mouse") finger = null;
            post(kind, id, p[0], p[1], 0, 0);
        };
    }
    canvas.addEventListener("pointerup", release(3));
    canvas.addEventListener("pointercancel", release(4));
    canvas.addEventListener("wheel", function (e) {
        e.preventDefault();
        var scale = e.deltaMode === 1 ? 40 : e.deltaMode === 2 ? 800 : 1;
        var p = at(e);
        post(5, 0, p[0], p[1], -e.deltaX * scale, -e.deltaY * scale);
    }, {passive: false});
    // No scrolling, zooming, selection or menus under the game.
    ["touchstart", "touchmove", "touchend", "gesturestart", "dblclick", "contextmenu"].forEach(function (t) {
        canvas.addEventListener(t, function (e) { e.preventDefault(); }, {passive: false});
    });
    // Escape (and F1, F2) as on the desktop.
    window.addEventListener("keydown", function (e) {
        if (e.repeat) return;
        var kind = e.key === "Escape" || e.key === "GoBack" || e.key === "BrowserBack" ? 6 :
                   e.key === "F1" || e.key === "ContextMenu" ? 7 : e.key === "F2" ? 8 : 0;
        if (!kind) return;
        e.preventDefault();
        post(kind, 0, 0, 0, 0, 0);
    });
    // A phone"s back button steps the page"s history back: one step of our own
    // is kept on top, so that back reaches the game and the page stays.
    if (window.history && history.pushState) {
        history.pushState({sanguo: true}, "");
        window.addEventListener("popstate", function () {
            history.pushState({sanguo: true}, "");
            post(6, 0, 0, 0, 0, 0);
        });
    }
    // A page that loses focus mid-press never sees the release.
    window.addEventListener("blur", function () {
        if (mouseDown) { mouseDown = false; post(4, 0, 0, 0, 0, 0); }
        if (finger) { var id = finger.id; finger = null; post(4, id, 0, 0, 0, 0); }
    });
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void sg_window_post(int kind, int pointerId, float x, float y, float dx, float dy) {
    if (!gQueue) return;
    static constexpr WindowEvent::Kind kKinds[] = {
        WindowEvent::Kind::Quit,         WindowEvent::Kind::PointerDown, WindowEvent::Kind::PointerMove,
        WindowEvent::Kind::PointerUp,    WindowEvent::Kind::PointerCancel, WindowEvent::Kind::Scroll,
        WindowEvent::Kind::Back,         WindowEvent::Kind::Menu,        WindowEvent::Kind::Home,
    };
    if (kind <= 0 || kind >= static_cast<int>(std::size(kKinds))) return;
    WindowEvent e;
    e.kind = kKinds[kind];
    e.pointerId = pointerId;
    e.position = {x, y};
    e.delta = {dx, dy};
    gQueue->push_back(e);
}

struct Window::Impl {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::vector<WindowEvent> events;
    int width = 0, height = 0;

    // The drawing buffer follows the canvas's laid-out size and the pixel ratio.
    void fit() {
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size("#canvas", &cssW, &cssH);
        const double ratio = emscripten_get_device_pixel_ratio();
        const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
        const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
        if (w != width || h != height) {
            emscripten_set_canvas_element_size("#canvas", w, h);
            width = w;
            height = h;
        }
    }

    ~Impl() {
        if (gQueue == &events) gQueue = nullptr;
        if (context) emscripten_webgl_destroy_context(context);
    }
};

std::string missingDisplayReason() { return ""; }

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::open(const WindowOptions& o, std::string& error) {
    auto impl = std::make_unique<Impl>();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = false;
    attrs.depth = true;
    attrs.stencil = true;
    attrs.antialias = o.msaa > 0;
    attrs.premultipliedAlpha = false;
    attrs.preserveDrawingBuffer = false;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    impl->context = emscripten_webgl_create_context("#canvas", &attrs);
    if (impl->context <= 0) {
        error = "cannot draw: this browser gives the page no WebGL 2";
        return nullptr;
    }
    emscripten_webgl_make_context_current(impl->context);
    impl->fit();
    gQueue = &impl->events;
    sg_window_listen();
    std::unique_ptr<Window> w(new Window(std::move(impl)));
    w->vsync_ = true;  // the browser presents on its animation frames
    return w;
}

int Window::pixelWidth() const { return impl_->width; }
int Window::pixelHeight() const { return impl_->height; }

// The page decides the canvas's size and a phone's orientation; the game's
// request to turn is met by the page's letterbox instead.
void Window::setSize(int, int) {}

// The browser shows the frame when the animation frame's callback returns.
void Window::swap() {}
// The page's icons are its manifest's and its own <link>s: a canvas has none.
void Window::setIcon(int, int, const uint8_t*) {}


void Window::pollEvents(std::vector<WindowEvent>& out) {
    impl_->fit();
    out.insert(out.end(), impl_->events.begin(), impl_->events.end());
    impl_->events.clear();
}

}  // namespace platform
