#include "text/txt.h"

#include <gtest/gtest.h>

#include "platform/core/frame.h"
#include "platform/res/assets.h"
#include "platform/res/assets_dir.h"
#include "platform/res/template.h"
#include "platform/scene/scene.h"
#include "tests/support/log_capture.h"

using platform::Node;
using platform::NodePtr;

namespace {

// The fixture font: size 10, lineHeight 12; a, b, c advance 10 (8 x 10 images at
// xoffset 1, yoffset 2), W advance 32 (30 wide), 中 advance 12, space advance 5.
struct TxtTest : ::testing::Test {
    std::filesystem::path previous;
    std::shared_ptr<platform::FontAsset> font;
    NodePtr node;
    Txt* txt = nullptr;

    void SetUp() override {
        previous = platform::AssetsDir::get();
        platform::AssetsDir::set(SG_TEXT_FIXTURES);
        platform::Assets::clear();
        platform::Scene::current().clear();
        platform::Frame::reset();
        font = platform::Assets::font("fixture");
        ASSERT_TRUE(font);
        node = make(100, 50);
        txt = node->getComponent<Txt>();
    }
    void TearDown() override {
        platform::Scene::current().clear();
        platform::Frame::reset();
        platform::Assets::clear();
        platform::AssetsDir::set(previous);
    }
    // A text node of that size in the scene, centred on its pivot.
    NodePtr make(float w, float h) {
        NodePtr n = Node::createUI("txt", nullptr);
        n->setSizeDelta({w, h});
        platform::Scene::current().addRoot(n);
        auto* t = n->addComponent<Txt>();
        t->fntAsset(font->fnt);
        t->sprite(font->sprite);
        return n;
    }
    Txt& set(const std::string& text) {
        txt->text(text);
        txt->cal();
        return *txt;
    }
    static std::vector<size_t> glyphsPerLine(const Txt& t) {
        std::vector<size_t> out;
        for (const auto& l : t.lines) out.push_back(l.cs.size());
        return out;
    }
};

}  // namespace

TEST_F(TxtTest, EmptyTextIsOneEmptyLine) {
    set("");
    EXPECT_EQ(txt->lines.size(), 1u);
    EXPECT_EQ(txt->textWidth, 0.f);
    EXPECT_EQ(txt->textHeight, 12.f);
    // fontSize 0 took the font's size and reads back as it.
    EXPECT_EQ(txt->fontSize(), 10);
    txt->fontSize(20);
    set("");
    EXPECT_EQ(txt->textHeight, 24.f);
}

TEST_F(TxtTest, LineBreaksAndCarriageReturns) {
    set("a\nb");
    const auto plain = glyphsPerLine(*txt);
    const float x = txt->lines[1].cs[0].vertices[0].x, y = txt->lines[1].cs[0].vertices[0].y;
    set("a\r\nb");
    EXPECT_EQ(glyphsPerLine(*txt), plain);
    EXPECT_EQ(plain, (std::vector<size_t>{1, 1}));
    EXPECT_EQ(txt->lines[1].cs[0].vertices[0].x, x);
    EXPECT_EQ(txt->lines[1].cs[0].vertices[0].y, y);
    EXPECT_EQ(txt->textHeight, 24.f);
    set("a\n\nb");
    EXPECT_EQ(glyphsPerLine(*txt), (std::vector<size_t>{1, 0, 1}));
}

TEST_F(TxtTest, SpacingIsNotCountedAfterTheLastGlyph) {
    txt->spacing(2);
    set("abc");
    EXPECT_EQ(txt->lines[0].wid, 34.f);
    EXPECT_EQ(txt->textWidth, 34.f);
    // Spacing is in font pixels: at twice the size it counts twice.
    txt->fontSize(20);
    set("abc");
    EXPECT_EQ(txt->textWidth, 68.f);
}

TEST_F(TxtTest, WrappingIsPerCharacterAtTheRectangleWidth) {
    NodePtr narrow = make(25, 50);
    txt = narrow->getComponent<Txt>();
    txt->autoWrap(true);
    set("abc");
    EXPECT_EQ(glyphsPerLine(*txt), (std::vector<size_t>{2, 1}));
    // A glyph wider than the rectangle leaves an empty first line.
    set("W");
    EXPECT_EQ(glyphsPerLine(*txt), (std::vector<size_t>{0, 1}));
    EXPECT_EQ(txt->textHeight, 24.f);
    txt->autoWrap(false);
    set("abc");
    EXPECT_EQ(glyphsPerLine(*txt), (std::vector<size_t>{3}));
}

TEST_F(TxtTest, AlignmentPlacesEveryLineInTheRectangle) {
    // The rectangle is 100 x 50 around its centre: x from -50, y from -25.
    struct Case {
        int alignment;
        float firstLeft;    // left edge of the first glyph of line 0 ("ab", 20 wide)
        float secondLeft;   // of line 1 ("a", 10 wide)
        float lastLineTop;  // the pen line of the last line
    };
    const Case cases[] = {
        {0, -50 + 1, -50 + 1, 25 - 12},         // upper-left
        {4, -10 + 1, -5 + 1, 12 - 12},          // middle-centre: each line centred on its own
        {6, -50 + 1, -50 + 1, -25 + 12},        // lower-left: the last line 12 above the bottom
        {8, 30 + 1, 40 + 1, -25 + 12},          // lower-right
        {9, -10 + 1, -5 + 1, 12 - 12},          // outside 0-8: centred both ways
    };
    for (const Case& c : cases) {
        txt->alignment(c.alignment);
        set("ab\na");
        EXPECT_FLOAT_EQ(txt->lines[0].cs[0].vertices[0].x, c.firstLeft) << c.alignment;
        EXPECT_FLOAT_EQ(txt->lines[1].cs[0].vertices[0].x, c.secondLeft) << c.alignment;
        // A glyph's top hangs yoffset (2) below its pen line.
        EXPECT_FLOAT_EQ(txt->lines[1].cs[0].vertices[3].y + 2, c.lastLineTop) << c.alignment;
    }
}

TEST_F(TxtTest, GlyphQuadsAndTheirTextureCoordinates) {
    txt->alignment(0);
    set("b");
    const Txt::C& g = txt->lines[0].cs[0];
    // left = 1 (xoffset), top = 25 - 2 (yoffset), 8 x 10.
    EXPECT_EQ(g.vertices[0], (platform::Vec3{-49, 13, 0}));
    EXPECT_EQ(g.vertices[1], (platform::Vec3{-41, 13, 0}));
    EXPECT_EQ(g.vertices[2], (platform::Vec3{-41, 23, 0}));
    EXPECT_EQ(g.vertices[3], (platform::Vec3{-49, 23, 0}));
    // The image at x 10, y 0 (from the top) of a 64 x 64 page, v counted from the bottom.
    EXPECT_FLOAT_EQ(g.charInfo->uvs[0].x, 10 / 64.f);
    EXPECT_FLOAT_EQ(g.charInfo->uvs[0].y, 54 / 64.f);
    EXPECT_FLOAT_EQ(g.charInfo->uvs[2].x, 18 / 64.f);
    EXPECT_FLOAT_EQ(g.charInfo->uvs[2].y, 1.f);
}

TEST_F(TxtTest, AMissingCharacterIsReportedAndSkipped) {
    LogCapture log;
    set("a中x b");
    EXPECT_EQ(log.errors(), std::vector<std::string>{"木有字符：x\n"});
    EXPECT_EQ(glyphsPerLine(*txt), (std::vector<size_t>{4}));
    EXPECT_EQ(txt->textWidth, 10 + 12 + 5 + 10.f);
}

TEST_F(TxtTest, OneParsePerFontTextureAndSprite) {
    const size_t before = Txt::fntInfos.count();
    NodePtr other = make(10, 10);
    auto* second = other->getComponent<Txt>();
    set("a");
    second->text("b");
    second->cal();
    EXPECT_EQ(txt->fntInfo, second->fntInfo);
    EXPECT_LE(Txt::fntInfos.count(), before + 1);
    // Another sprite on the same page is another font entry.
    auto sprite = std::make_shared<platform::Sprite>(*font->sprite);
    sprite->id = platform::nextResourceId();
    second->sprite(sprite);
    second->cal();
    EXPECT_NE(txt->fntInfo, second->fntInfo);
    EXPECT_EQ(Txt::fntInfos.count(), before + 2);
}

TEST(TxtFont, TheDescriptionFormat) {
    // A later line with the same id wins; fields after xadvance are ignored; the
    // last lineHeight counts; the glyph lines may sit anywhere.
    auto f = Txt::parseFnt("info  face=\"A b\"\tsize=8 x=1\ncommon lineHeight=9\nlineHeight=11\n"
                           "char id=65 x=0 y=0 width=4 height=5 xoffset=0 yoffset=0 xadvance=4 page=0\n"
                           "char id=65 x=8 y=0 width=6 height=5 xoffset=-1 yoffset=-2 xadvance=-3\n"
                           "chars count=2 char id=66 x=1 y=2 width=3 height=4 xoffset=5 yoffset=6 xadvance=7\n"
                           "char id=67 x=1 y=2 width=3\n",
                           0, 16, 16, 16);
    EXPECT_EQ(f->name, "A b");
    EXPECT_EQ(f->size, 8);
    EXPECT_EQ(f->lineHeight, 11);
    ASSERT_EQ(f->charInfos.count(), 2u);
    EXPECT_EQ(f->charInfos.at(u'A').wid, 6);
    EXPECT_EQ(f->charInfos.at(u'A').xOffset, -1);
    EXPECT_EQ(f->charInfos.at(u'A').xAdvance, -3);
    EXPECT_EQ(f->charInfos.at(u'B').yOffset, 6);

    // The face as a bare word, as many tools write it.
    const struct {
        const char* line;
        const char* face;
    } bare[] = {
        {"info face=Arial size=32 bold=0 italic=0", "Arial"},
        {"\xEF\xBB\xBFinfo face=微软雅黑\tsize=32", "微软雅黑"},
        {"info face=\"Noto Sans\" size=32", "Noto Sans"},
    };
    for (const auto& [line, face] : bare) {
        auto g = Txt::parseFnt(std::string(line) + "\ncommon lineHeight=40\n"
                               "char id=65 x=0 y=0 width=4 height=5 xoffset=0 yoffset=0 xadvance=4\n",
                               0, 16, 16, 16);
        EXPECT_EQ(g->name, face) << line;
        EXPECT_EQ(g->size, 32) << line;
        EXPECT_EQ(g->lineHeight, 40) << line;
        EXPECT_EQ(g->charInfos.count(), 1u) << line;
    }

    const std::pair<const char*, const char*> broken[] = {
        {"common lineHeight=9", "no font line"},
        {"<?xml version=\"1.0\"?>\n<font>\n  <info face=\"Arial\" size=\"32\"/>\n  <common lineHeight=\"40\"/>",
         "an XML font description"},
        {"\xEF\xBB\xBF  <font><info face=\"Arial\" size=\"32\"/>", "an XML font description"},
        {"BMF\x03\x01\x14", "a binary font description"},
        {"info face=\"A\" size=8", "no lineHeight after the font line"},
        {"info face=\"A\" size=99999999999 lineHeight=2", "size is too large"},
        {"info face=\"A\" size=0 lineHeight=2", "size must be above 0"},
        {"info face=\"A\" size=8 lineHeight=2\nchar id=65 x=0 y=0 width=4 height=5 xoffset=0 yoffset=0 "
         "xadvance=3000000000",
         "xadvance= is too large"},
    };
    for (const auto& [text, why] : broken) {
        try {
            Txt::parseFnt(text, 0, 16, 16, 16);
            ADD_FAILURE() << text;
        } catch (const Txt::FontError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(why, 0), 0u) << e.what();
        }
    }
}

TEST_F(TxtTest, ABrokenFontIsReportedOnceAndDrawsNothing) {
    LogCapture log;
    auto bad = std::make_shared<platform::TextAsset>();
    bad->name = "broken";
    bad->text = "not a font";
    txt->fntAsset(bad);
    set("a");
    set("b");
    EXPECT_EQ(log.errors(), std::vector<std::string>{"字体描述有误：broken：no font line (info face=\"...\" size=...)\n"});
    platform::UiMesh mesh;
    txt->populateMesh(mesh);
    EXPECT_TRUE(mesh.vertices.empty());
}

TEST_F(TxtTest, TheMeshHasOneQuadPerGlyph) {
    txt->color = {1.5f, 0.5f, -1, 1};
    set("ab\nc");
    platform::UiMesh mesh;
    txt->populateMesh(mesh);
    ASSERT_EQ(mesh.vertices.size(), 12u);
    ASSERT_EQ(mesh.indices.size(), 18u);
    const std::vector<uint32_t> firstQuad(mesh.indices.begin(), mesh.indices.begin() + 6);
    EXPECT_EQ(firstQuad, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(mesh.indices[6], 4u);
    // Corners bottom-left, bottom-right, top-right, top-left, from the layout.
    const Txt::C& a = txt->lines[0].cs[0];
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(mesh.vertices[k].pos.x, a.vertices[k].x);
        EXPECT_EQ(mesh.vertices[k].pos.y, a.vertices[k].y);
    }
    // Colours are 8-bit, clamped: 1.5 draws as 255, -1 as 0, 0.5 as 128 (127.5 to even).
    for (const auto& v : mesh.vertices) {
        EXPECT_EQ(v.color.r, 1.f);
        EXPECT_EQ(v.color.g, 128 / 255.f);
        EXPECT_EQ(v.color.b, 0.f);
    }
    // In the engine's texture space (v from the top row) the glyph 'a' sits at the
    // page's top-left corner.
    EXPECT_FLOAT_EQ(mesh.vertices[3].uv.x, 0.f);
    EXPECT_FLOAT_EQ(mesh.vertices[3].uv.y, 0.f);
    EXPECT_FLOAT_EQ(mesh.vertices[1].uv.x, 8 / 64.f);
    EXPECT_FLOAT_EQ(mesh.vertices[1].uv.y, 10 / 64.f);
    EXPECT_EQ(txt->mainTexture(), font->sprite->texture);
}

TEST_F(TxtTest, WithoutASpriteTheGlyphsComeFromThePlainWhiteTexture) {
    txt->sprite(nullptr);
    set("ab");
    EXPECT_EQ(txt->mainTexture(), platform::whiteTexture());
    platform::UiMesh mesh;
    txt->populateMesh(mesh);
    EXPECT_EQ(mesh.vertices.size(), 8u);
}

TEST_F(TxtTest, AutoSizeResizesTheNodeOneFrameLater) {
    txt->autoSize(true);
    txt->text("abc");
    platform::Frame::run();  // laid out before drawing; the resize waits a frame
    EXPECT_EQ(node->size(), (platform::Vec2{100, 50}));
    platform::Frame::run();
    EXPECT_EQ(node->size(), (platform::Vec2{30, 12}));
    txt->text("a");
    platform::Frame::run();
    platform::Frame::run();
    EXPECT_EQ(node->size(), (platform::Vec2{10, 12}));
    // Without autoSize the node keeps its size.
    txt->autoSize(false);
    txt->text("abcabc");
    for (int i = 0; i < 3; ++i) platform::Frame::run();
    EXPECT_EQ(node->size(), (platform::Vec2{10, 12}));
    EXPECT_EQ(txt->textWidth, 60.f);
}

TEST_F(TxtTest, TextsAreLaidOutOncePerChangeBeforeDrawing) {
    LogCapture log;
    txt->text("x");  // one missing glyph: one message per layout
    for (int i = 0; i < 5; ++i) platform::Frame::run();
    EXPECT_EQ(log.errors().size(), 1u);
    node->setSizeDelta({200, 50});  // a new rectangle is a new layout
    platform::Frame::run();
    EXPECT_EQ(log.errors().size(), 2u);
    node->setActive(false);  // hidden texts wait until they are shown
    txt->text("xx");
    platform::Frame::run();
    EXPECT_EQ(log.errors().size(), 2u);
    node->setActive(true);
    platform::Frame::run();
    EXPECT_EQ(log.errors().size(), 4u);
}

TEST_F(TxtTest, TheTemplateComponent) {
    Txt::registerLoader();
    auto t = platform::Template::parse(R"({"rect": {"sizeDelta": [200, 40]}, "components": [
        {"type": "Txt", "font": "fixture", "text": "abc", "fontSize": 20, "alignment": "lowerRight",
         "spacing": 1, "color": "#ffd700", "autoWrap": true}]})",
                                       "Prefab/Label.json");
    NodePtr n = t->instantiate();
    auto* label = n->getComponent<Txt>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "abc");
    EXPECT_EQ(label->fontSize(), 20);
    EXPECT_EQ(label->alignment(), 8);
    EXPECT_TRUE(label->autoWrap());
    EXPECT_FALSE(label->raycastTarget);
    EXPECT_EQ(label->fntAsset(), font->fnt);
    label->cal();
    EXPECT_EQ(label->textWidth, 64.f);
    EXPECT_THROW(platform::Template::parse(
                     R"({"rect": {}, "components": [{"type": "Txt", "font": "missing"}]})", "Prefab/L.json"),
                 platform::TemplateError);
    EXPECT_THROW(platform::Template::parse(
                     R"({"rect": {}, "components": [{"type": "Txt", "alignment": "top"}]})", "Prefab/L.json"),
                 platform::TemplateError);
}
