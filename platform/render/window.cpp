/*
 * Opens an SDL window with its GL context, keeps both in an Impl, and turns SDL's event queue into
 * WindowEvents. open() builds the Impl in stages, so a failed window or context is torn down by
 * the same destructor that ends a normal run. pollEvents() brings mouse and touch positions into
 * one space, drawable pixels from the bottom-left, and gives fingers their own pointer ids. The
 * fullscreen keys are consumed there and go to setFullscreen(), which remembers the windowed size
 * in the Impl for the way back.
 */
#include "platform/render/window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/core/leak_checked.h"
#include "platform/core/log.h"
#if defined(SG_LEAK_CHECKED)
#include <dlfcn.h>
#include <link.h>
#endif

namespace platform {

namespace {

// The GL driver (a Mesa "*_dri.so") is loaded by the GL library with the first
// context and unloaded when the display closes, before the leak check at exit:
// the driver's own leaks would then be reported from an unknown module, and no
// suppression could name them. Sanitizer builds keep it loaded to the end.
void keepGlDriverForLeakReports() {
#if defined(SG_LEAK_CHECKED)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // RTLD_NOLOAD makes this find only a library already in the process, and RTLD_NODELETE
            // marks that one as never to be unloaded. The returned handle is not needed, since the
            // mark outlasts it.
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero lets the iteration go on to the next loaded library; another value would end
            // it.
            return 0;
        },
        nullptr);
#endif
}

}  // namespace

// Created only after SDL's video subsystem has started, so the destructor's SDL_QuitSubSystem
// matches exactly one start.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unordered_map<SDL_FingerID, int> fingers;  // SDL finger → our pointer id
    // Counts up and is never reset, so a new touch cannot be mistaken for an earlier one; it
    // starts at 1 because 0 is the mouse.
    int nextFinger = 1;
    // Zero until the first switch to fullscreen, which setFullscreen() reads as no size to
    // restore.
    int windowedW = 0, windowedH = 0;  // the size before fullscreen

    ~Impl() {
        // The order matters: the context is released and deleted while its window still exists,
        // then the window goes, then the subsystem both rely on. Either pointer may be null when
        // open() gave up halfway.
        if (context) {
            SDL_GL_MakeCurrent(window, nullptr);
            SDL_GL_DeleteContext(context);
        }
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // SDL is shut down as a whole only when no other subsystem, such as audio, is still
        // running.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
};

std::string missingDisplayReason() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset; one non-empty variable of the two is
    // enough.
    if ((x && *x) || (w && *w)) return "";
    return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set (run under Xvfb, e.g. xvfb-run, or use --headless)";
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::open(const WindowOptions& o, std::string& error) {
    if (std::string why = missingDisplayReason(); !why.empty()) {
        error = why;
        return nullptr;
    }
    // Touch and mouse arrive as their own events; no synthesised duplicates.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the engine handles SIGINT and SIGTERM
    if (!o.appId.empty()) {
        ::setenv("SDL_VIDEO_X11_WMCLASS", o.appId.c_str(), 0);
        ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", o.appId.c_str(), 0);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open the display: ") + SDL_GetError() +
                " (run under Xvfb, e.g. xvfb-run, or use --headless)";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    // Tries the wanted sample count first, then none: with msaa 4 the passes use 4 and 0. With
    // msaa 0 the first pass already ends at the check below, so the same failing request is not
    // repeated.
    for (int samples : {o.msaa, 0}) {
        // The attributes have to be set before SDL_CreateWindow, because the window's pixel format
        // is chosen from them. That is also why a window whose context fails is destroyed and made
        // anew for the second pass.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
        impl->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                        o.height, flags);
        if (impl->window) {
            impl->context = SDL_GL_CreateContext(impl->window);
            if (impl->context) break;
            SDL_DestroyWindow(impl->window);
            impl->window = nullptr;
        }
        if (samples == 0) break;
    }
    if (!impl->window || !impl->context) {
        error = std::string("cannot create a window with an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    SDL_SetWindowMinimumSize(impl->window, o.minWidth, o.minHeight);
    // Comes after the context is created, as only then is the driver among the loaded libraries.
    keepGlDriverForLeakReports();
    std::unique_ptr<Window> w(new Window(std::move(impl)));
    // The swap interval belongs to the current context, so this follows SDL_GL_MakeCurrent. vsync_
    // becomes true only when it was asked for and the driver accepted it.
    w->vsync_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!w->vsync_) SDL_GL_SetSwapInterval(0);
    return w;
}

int Window::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

void Window::setSize(int width, int height) { SDL_SetWindowSize(impl_->window, width, height); }

bool Window::setFullscreen(bool on) {
    // Besides saving work, this keeps a repeated request for fullscreen from overwriting the
    // remembered windowed size with the fullscreen one.
    if (on == fullscreen()) return true;
    if (on) SDL_GetWindowSize(impl_->window, &impl_->windowedW, &impl_->windowedH);
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warn(std::string("fullscreen refused: ") + SDL_GetError());
        return false;
    }
    // Back to the size it had; not every desktop (or none, without a window
    // manager) gives it back by itself.
    if (!on && impl_->windowedW > 0) SDL_SetWindowSize(impl_->window, impl_->windowedW, impl_->windowedH);
    return true;
}

// The mask includes the bit of plain fullscreen, so either of SDL's fullscreen modes counts.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::setShown(bool shown) {
    if (shown) SDL_ShowWindow(impl_->window);
    else SDL_HideWindow(impl_->window);
}

void Window::setIcon(int width, int height, const uint8_t* rgba) {
    // The surface borrows the caller's pixels, width * 4 bytes a row (256 for a 64-pixel icon).
    // SDL copies them when the icon is set, so the surface can be freed at once and the buffer
    // stays the caller's.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::warn(std::string("no window icon: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(impl_->window, s);
    SDL_FreeSurface(s);
}

// With a null event SDL leaves what arrived in its queue, where the next pollEvents() finds it.
void Window::waitForEvents(int ms) { SDL_WaitEventTimeout(nullptr, ms); }

void Window::swap() { SDL_GL_SwapWindow(impl_->window); }

void Window::pollEvents(std::vector<WindowEvent>& out) {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    SDL_GL_GetDrawableSize(impl_->window, &pw, &ph);
    // Window coordinates (top-left origin, logical) to drawable pixels (bottom-left).
    const float sx = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.f;
    const float sy = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.f;
    // With a 540x960 window on a 1080x1920 drawable both scales are 2, so a click at (100, 200)
    // becomes (200, 1520).
    auto mouse = [&](int x, int y) { return Vec2{static_cast<float>(x) * sx, static_cast<float>(ph) - static_cast<float>(y) * sy}; };
    // SDL gives finger positions as fractions of the window, so they are scaled by the drawable
    // size directly: (0.5, 0.25) on 1080x1920 becomes (540, 1440).
    auto touch = [&](float x, float y) { return Vec2{x * static_cast<float>(pw), (1.f - y) * static_cast<float>(ph)}; };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                out.push_back({WindowEvent::Kind::Quit});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                out.push_back({e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::PointerDown : WindowEvent::Kind::PointerUp,
                               0, mouse(e.button.x, e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                out.push_back({WindowEvent::Kind::PointerMove, 0, mouse(e.motion.x, e.motion.y)});
                break;
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                // A flipped wheel reports both axes negated, and this turns them back. The precise
                // values keep fractions of a notch: 0.5 scrolls 20 pixels.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
                constexpr float kPixelsPerNotch = 40.f;
                out.push_back({WindowEvent::Kind::Scroll, 0, mouse(mx, my),
                               {e.wheel.preciseX * flip * kPixelsPerNotch, e.wheel.preciseY * flip * kPixelsPerNotch}});
                break;
            }
            case SDL_FINGERDOWN: {
                const int id = impl_->nextFinger++;
                impl_->fingers[e.tfinger.fingerId] = id;
                out.push_back({WindowEvent::Kind::PointerDown, id, touch(e.tfinger.x, e.tfinger.y)});
                break;
            }
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                auto it = impl_->fingers.find(e.tfinger.fingerId);
                // A finger whose press was not recorded has no pointer id, so its moves and
                // release are dropped.
                if (it == impl_->fingers.end()) break;
                const bool up = e.type == SDL_FINGERUP;
                out.push_back({up ? WindowEvent::Kind::PointerUp : WindowEvent::Kind::PointerMove, it->second,
                               touch(e.tfinger.x, e.tfinger.y)});
                // Erased only after the event is queued, since the event takes its id from this
                // entry.
                if (up) impl_->fingers.erase(it);
                break;
            }
            case SDL_KEYDOWN: {
                // Without this, holding F11 would flip fullscreen back and forth.
                if (e.key.repeat) break;
                const SDL_Scancode sc = e.key.keysym.scancode;
                const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                if (sc == SDL_SCANCODE_F11 || (alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER)))
                    setFullscreen(!fullscreen());
                else if (sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_AC_BACK)
                    out.push_back({WindowEvent::Kind::Back});
                else if (sc == SDL_SCANCODE_F1 || sc == SDL_SCANCODE_MENU)
                    out.push_back({WindowEvent::Kind::Menu});
                else if (sc == SDL_SCANCODE_F2 || sc == SDL_SCANCODE_AC_HOME)
                    out.push_back({WindowEvent::Kind::Home});
                break;
            }
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // A window that loses focus mid-press never sees the release.
                        if (SDL_GetMouseState(nullptr, nullptr) != 0)
                            out.push_back({WindowEvent::Kind::PointerCancel, 0, {}});
                        break;
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        out.push_back({WindowEvent::Kind::Hidden});
                        break;
                    // Several SDL events share one kind, so Shown can come without a Hidden before
                    // it, as when a visible window is maximised.
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        out.push_back({WindowEvent::Kind::Shown});
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace platform
