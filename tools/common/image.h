#pragma once
// A straight-alpha RGBA8 picture, rows from the top, and its PNG form.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tools {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> px;  // RGBA8, straight alpha

    Image() = default;
    Image(int w, int h) : width(w), height(h), px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
    uint8_t* at(int x, int y) { return &px[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4]; }
    const uint8_t* at(int x, int y) const { return &px[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4]; }
    // Copies `src` with its top-left corner at (x, y); no blending.
    void blit(const Image& src, int x, int y);
};

// PNG bytes with a fixed compression level and no time stamp, so the same
// pixels always give the same file.
std::string encodePng(const Image& img);
void writePng(const std::filesystem::path& file, const Image& img);
Image readPng(const std::filesystem::path& file);

// Gives fully transparent pixels the colour of their nearest visible neighbour
// (alpha stays 0), so that linear filtering at a sprite's edge blends towards
// the edge colour instead of towards black.
void bleedColour(Image& img, int passes = 8);

}  // namespace tools
