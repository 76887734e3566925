/*
 * Makes a one-colour PNG in memory with stb and saves it through write().
 */
#include "tests/support/assets_folder.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

// rgba holds red in its top byte and alpha in its lowest: 0xff800040 fills with 255, 128, 0, 64.
void AssetsFolder::png(const std::string& path, int w, int h, unsigned rgba) const {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = (rgba >> 24) & 255;
        px[i + 1] = (rgba >> 16) & 255;
        px[i + 2] = (rgba >> 8) & 255;
        px[i + 3] = rgba & 255;
    }
    std::string bytes;
    // The last argument is the row stride in bytes, w * 4 for rows without gaps.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &bytes, w, h, 4, px.data(), w * 4);
    write(path, bytes);
}
