/*
 * Copies pixels between images, converts them to and from PNG through stb, and spreads edge
 * colours into transparent areas. PNG data passes through memory, so reading and writing files is
 * left to the shared helpers and an unchanged picture is not rewritten. Pixels are four bytes wide
 * throughout, which the stb calls and the copies rely on.
 */
#include "tools/common/image.h"

#include <cstring>

#include "tools/common/files.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace tools {

// Pixels that would land outside this image are dropped one by one, so x and y may be negative.
// Alpha is overwritten together with the colour.
void Image::blit(const Image& src, int x, int y) {
    for (int r = 0; r < src.height; ++r) {
        const int ty = y + r;
        if (ty < 0 || ty >= height) continue;
        for (int c = 0; c < src.width; ++c) {
            const int tx = x + c;
            if (tx < 0 || tx >= width) continue;
            std::memcpy(at(tx, ty), src.at(c, r), 4);
        }
    }
}

namespace {
void appendBytes(void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
}  // namespace

std::string encodePng(const Image& img) {
    // This is a global setting of stb, set on each call so that the output does not depend on an
    // earlier value.
    stbi_write_png_compression_level = 9;
    std::string out;
    if (!stbi_write_png_to_func(appendBytes, &out, img.width, img.height, 4, img.px.data(), img.width * 4))
        throw ToolError("PNG encoding failed");
    return out;
}

void writePng(const std::filesystem::path& file, const Image& img) { writeIfChanged(file, encodePng(img)); }

Image readPng(const std::filesystem::path& file) {
    const std::string bytes = readText(file);
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb expand the pixels to RGBA whatever the file holds; n only receives the
    // file's own channel count. The buffer belongs to stb and is freed after the copy.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) throw ToolError(u8(file) + ": not a readable PNG (" + stbi_failure_reason() + ")");
    Image img(w, h);
    std::memcpy(img.px.data(), data, img.px.size());
    stbi_image_free(data);
    return img;
}

void bleedColour(Image& img, int passes) {
    std::vector<uint8_t> known(static_cast<size_t>(img.width) * static_cast<size_t>(img.height));
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) known[static_cast<size_t>(y * img.width + x)] = img.at(x, y)[3] > 0;
    for (int pass = 0; pass < passes; ++pass) {
        // Newly filled pixels are marked in a copy, so they do not feed their neighbours until the
        // next pass. Marking them in `known` would smear colour along the scan direction; this way
        // each pass grows the border by one pixel.
        std::vector<uint8_t> next = known;
        bool any = false;
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                if (known[static_cast<size_t>(y * img.width + x)]) continue;
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= img.width || ny >= img.height) continue;
                        if (!known[static_cast<size_t>(ny * img.width + nx)]) continue;
                        const uint8_t* p = img.at(nx, ny);
                        r += p[0]; g += p[1]; b += p[2]; ++n;
                    }
                }
                if (!n) continue;
                uint8_t* p = img.at(x, y);
                // The plain average of the known neighbours among the eight around it: reds of 200
                // and 100 give 150. Alpha is not touched.
                p[0] = static_cast<uint8_t>(r / n);
                p[1] = static_cast<uint8_t>(g / n);
                p[2] = static_cast<uint8_t>(b / n);
                next[static_cast<size_t>(y * img.width + x)] = 1;
                any = true;
            }
        }
        known.swap(next);
        // A pass that filled nothing leaves nothing for later ones, as with a fully opaque or
        // fully transparent image.
        if (!any) break;
    }
}

}  // namespace tools
