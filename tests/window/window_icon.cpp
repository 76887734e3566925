/*
 * Asks the X server which icon and class an SDL window carries, so the answer is what the desktop
 * sees; under a video driver other than X11 both readers return an empty result.
 */
#include "tests/window/window_icon.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

WindowIcon readWindowIcon(SDL_Window* window) {
    WindowIcon icon;
    SDL_SysWMinfo info;
    // SDL fills info only if it already holds the version this code was compiled against.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return icon;
    Display* d = info.info.x11.display;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, info.info.x11.window, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 20, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
        !data)
        return icon;
    // 32-bit items come as longs, whatever their size.
    const auto* v = reinterpret_cast<const unsigned long*>(data);
    // The items are width, height, then the pixels, and just the first icon is taken: 256 x 256
    // needs 2 + 65536 items.
    if (count >= 2 && count >= 2 + v[0] * v[1]) {
        icon.width = v[0];
        icon.height = v[1];
        for (unsigned long i = 0; i < icon.width * icon.height; ++i) icon.argb.push_back(static_cast<uint32_t>(v[2 + i]));
    }
    XFree(data);
    return icon;
}

std::string readWindowClass(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    XClassHint hint{};
    if (!XGetClassHint(info.info.x11.display, info.info.x11.window, &hint)) return {};
    std::string out = std::string(hint.res_name ? hint.res_name : "") + " " + (hint.res_class ? hint.res_class : "");
    // Xlib allocated both names; out holds its own copy by now.
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return out;
}
