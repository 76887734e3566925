#pragma once
// A screenshot read back for a render test: RGBA8 pixels, top row first, with
// the few looks the tests take at it. Header-only; the including test links stb.
#include <stb_image.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/vec.h"

namespace test_support {

struct WindowPicture {
    int w = 0, h = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> px{nullptr, stbi_image_free};

    // The PNG at `path`; empty (px null) when it cannot be read.
    static WindowPicture load(const std::string& path) {
        WindowPicture p;
        int n = 0;
        p.px.reset(stbi_load(path.c_str(), &p.w, &p.h, &n, 4));
        return p;
    }

    const unsigned char* pixel(int x, int yFromTop) const {
        return px.get() + (static_cast<size_t>(yFromTop) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    }
    // A pixel by column and row from the top.
    platform::Color at(int x, int yFromTop) const {
        const unsigned char* p = pixel(x, yFromTop);
        return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
    }
    // A pixel by screen position (origin bottom-left, as the UI measures).
    platform::Color at(platform::Vec2 s) const {
        const int x = static_cast<int>(s.x), y = h - 1 - static_cast<int>(s.y);
        if (!px || x < 0 || y < 0 || x >= w || y >= h) {
            ADD_FAILURE() << "pixel (" << s.x << ", " << s.y << ") is off the picture";
            return {-1, -1, -1, -1};
        }
        return at(x, y);
    }
    // The share of pixels of a region (columns x0..x1, rows y0..y1 from the top)
    // that are strongly red.
    float redShare(int x0, int y0, int x1, int y1) const {
        int red = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all) {
                const unsigned char* p = pixel(x, y);
                if (p[0] > 150 && p[1] < 90 && p[2] < 90) ++red;
            }
        return all ? static_cast<float>(red) / static_cast<float>(all) : 0.f;
    }
    // How many distinct colours (quantised to 4 bits a channel) the picture has.
    int colours() const {
        std::vector<bool> seen(4096);
        int n = 0;
        for (int i = 0; i < w * h; ++i) {
            const unsigned char* p = px.get() + static_cast<size_t>(i) * 4;
            const int k = (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4);
            if (!seen[static_cast<size_t>(k)]) seen[static_cast<size_t>(k)] = true, ++n;
        }
        return n;
    }
};

}  // namespace test_support
