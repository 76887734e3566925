#pragma once
// The icon a window shows the desktop (_NET_WM_ICON on X11): its size and
// ARGB words, rows from the top; empty when it has none. Apart from the tests
// because X11's headers define names the game uses.
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

struct WindowIcon {
    unsigned long width = 0, height = 0;
    std::vector<uint32_t> argb;
    uint32_t at(unsigned long x, unsigned long y) const { return argb[y * width + x]; }
};

WindowIcon readWindowIcon(SDL_Window* window);
// The window's class (WM_CLASS: instance and class name, joined by a space).
std::string readWindowClass(SDL_Window* window);
