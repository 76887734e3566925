#pragma once
// Txt: the text graphic that draws every visible string with a bitmap font.
//
// The font is a text resource in the BMFont text format plus the sprite of its
// glyph image. cal() breaks the string into lines, places one quad per glyph,
// measures the text and aligns it in the node's rectangle; the mesh fill turns
// that layout into coloured, textured quads. Every property setter marks the
// layout dirty; dirty texts of live nodes are laid out once per frame before
// drawing (headless runs too), and whenever their rectangle has changed. With
// autoSize on, each layout resizes the node to the text one frame later.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/dict.h"
#include "platform/scene/graphic.h"
#include "platform/scene/resources.h"

class Txt : public platform::Graphic {
public:
    struct CharInfo {
        int32_t wid = 0, hei = 0;
        int32_t xOffset = 0, yOffset = 0;
        int32_t xAdvance = 0;
        // bottom-left, bottom-right, top-right, top-left; v counts from the image's bottom
        platform::Vec2 uvs[4];
    };

    struct FntInfo {
        std::string name;
        int32_t size = 0;
        int32_t lineHeight = 0;
        Dict<char16_t, CharInfo> charInfos;
    };

    struct C {
        const CharInfo* charInfo = nullptr;
        platform::Vec3 vertices[4];  // same corner order as the uvs
    };

    struct Line {
        float wid = 0;
        std::vector<C> cs;
        void Clear() { cs.clear(); }
    };

    // A font description that cannot be used: no font line, a size of 0, a number
    // beyond 32 bits, or the format's XML or binary form.
    class FontError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    // Reads a font description; the glyphs' uvs are those of an image at
    // (originLeft, originTop) in a texture of width x height pixels.
    static std::shared_ptr<FntInfo> parseFnt(std::string_view text, int originLeft, int originTop, int width,
                                             int height);

    Txt();

    // ---- properties
    const std::shared_ptr<platform::TextAsset>& fntAsset() const { return _fntAsset; }
    void fntAsset(std::shared_ptr<platform::TextAsset> v);
    const std::shared_ptr<platform::Sprite>& sprite() const { return _sprite; }
    void sprite(std::shared_ptr<platform::Sprite> v);
    const std::string& text() const { return _text; }
    void text(std::string v);
    int32_t fontSize() const { return _fontSize; }
    void fontSize(int32_t v);
    int32_t spacing() const { return _spacing; }
    void spacing(int32_t v);
    int32_t lineSpacing() const { return _lineSpacing; }
    void lineSpacing(int32_t v);
    int32_t alignment() const { return _alignment; }
    void alignment(int32_t v);
    bool autoWrap() const { return _autoWrap; }
    void autoWrap(bool v);
    bool autoSize() const { return _autoSize; }
    void autoSize(bool v);

    // ---- layout
    std::shared_ptr<FntInfo> fntInfo;
    std::shared_ptr<platform::Texture> tex;
    std::string currAssetKey;
    float textWidth = 0, textHeight = 0;
    std::vector<Line> lines;
    // Every font parsed in this run, by the identity of its resource, texture and sprite.
    static inline Dict<std::string, std::shared_ptr<FntInfo>> fntInfos;

    // Loads the font if needed and lays the text out now.
    void cal();
    void init();
    // The task that resizes the node to the text at the next frame.
    std::function<void()> setSizeDelay();

    // ---- graphic
    std::shared_ptr<platform::Texture> mainTexture() const override;
    void populateMesh(platform::UiMesh& mesh) const override;

    // Registers the template component "Txt" (fields in docs/architecture.md).
    static void registerLoader();

protected:
    void onAttach() override;

private:
    void markDirty();
    void fill(platform::UiMesh& mesh);
    friend struct TxtRebuild;

    std::shared_ptr<platform::TextAsset> _fntAsset;
    std::shared_ptr<platform::Sprite> _sprite;
    std::string _text;
    int32_t _fontSize = 0;
    int32_t _spacing = 0;
    int32_t _lineSpacing = 0;
    int32_t _alignment = 4;
    bool _autoWrap = false;
    bool _autoSize = false;

    bool dirty_ = true;
    bool laidOut_ = false;
    platform::Rect laidOutRect_;
};
