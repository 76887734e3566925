/*
 * Loads and parses the .fnt files of the font folder in sorted order and stops at the first
 * failure, handing a FontError back as text.
 */
#include "text/font_check.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/res/assets.h"
#include "platform/res/assets_dir.h"
#include "text/txt.h"

namespace font_check {

std::string brokenFont() {
    // With ec, a folder that cannot be opened gives an empty loop instead of an exception.
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(platform::AssetsDir::folder("Font"), ec))
        if (e.path().extension() == ".fnt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        const std::string name = path.stem().string();
        const std::string file = "Font/" + path.filename().string();
        const auto font = platform::Assets::font(name);
        if (!font || !font->sprite || !font->sprite->texture) return file + ": the font or its page image cannot be read";
        const auto& tex = *font->sprite->texture;
        try {
            // The parsed glyphs are dropped; the call is made for the FontError it may throw.
            Txt::parseFnt(font->fnt->text, 0, tex.height, tex.width, tex.height);
        } catch (const Txt::FontError& e) {
            return file + ": " + e.what();
        }
    }
    return {};
}

}  // namespace font_check
