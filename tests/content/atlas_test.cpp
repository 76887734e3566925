/*
 * Checks the way from an SVG template to a packed atlas: parts and variables are filled in, the
 * SVG is rasterised to straight-alpha pixels, and the pictures are packed with their edges
 * repeated around them. Each test makes its own small input, so the tests can run in any order.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tools/atlas/atlas.h"
#include "tools/atlas/raster.h"
#include "tools/atlas/template.h"
#include "tools/common/files.h"

using namespace tools;

TEST(Template, VariablesAndParts) {
    const auto dir = std::filesystem::temp_directory_path() / "sg_template_test";
    std::filesystem::create_directories(dir);
    writeIfChanged(dir / "hat.svg", "<hat c=\"{{c}}\"/>");
    // The part's name comes from the variable: part is "hat", so hat.svg is inserted. It is
    // expanded with the same variables, which is why red appears both inside the hat and after it.
    EXPECT_EQ(expandTemplate("<a>{{>$part}}{{c}}</a>", {{"part", "hat"}, {"c", "red"}}, dir, "t"),
              "<a><hat c=\"red\"/>red</a>");
    EXPECT_THROW(expandTemplate("{{missing}}", {}, dir, "t"), ToolError);
    EXPECT_THROW(expandTemplate("{{>nopart}}", {}, dir, "t"), ToolError);
    EXPECT_EQ(expandName("小{guojia}", {{"guojia", "蜀"}}, "t"), "小蜀");
}

// Edge pixels are copied into the padding, so a sprite sampled at its border
// never picks up a neighbour or the empty page.
TEST(Atlas, PacksWithExtrudedEdges) {
    std::vector<std::pair<SpriteSource, Image>> in;
    for (int i = 0; i < 3; ++i) {
        SpriteSource s;
        s.name = "s" + std::to_string(i);
        s.border = {1, 2, 3, 4};
        Image img(10 + i, 6);
        // Each picture is opaque with its own red value, 0, 50 or 100, so a padding pixel tells
        // which sprite it was copied from.
        for (size_t k = 0; k < img.px.size(); k += 4) { img.px[k] = static_cast<uint8_t>(50 * i); img.px[k + 3] = 255; }
        in.emplace_back(s, img);
    }
    const Atlas a = packAtlas(in, 2);
    ASSERT_EQ(a.sprites.size(), 3u);
    for (size_t i = 0; i < a.sprites.size(); ++i) {
        const auto& s = a.sprites[i];
        EXPECT_EQ(s.name, "s" + std::to_string(i));
        // The borders come out in page pixels: at scale 2, {1, 2, 3, 4} becomes {2, 4, 6, 8}.
        EXPECT_EQ(s.border, (std::array<int, 4>{2, 4, 6, 8}));
        const Image& page = a.pages[static_cast<size_t>(s.page)];
        EXPECT_EQ(page.at(s.x - 2, s.y - 2)[3], 255);
        EXPECT_EQ(page.at(s.x + s.w + 1, s.y + s.h + 1)[0], 50 * i);
        for (size_t j = 0; j < i; ++j) {
            const auto& o = a.sprites[j];
            // Each rectangle is grown by its two pixels of padding, so neighbours must be at least
            // four pixels apart along one axis.
            const bool apart = s.x + s.w + 2 <= o.x - 2 || o.x + o.w + 2 <= s.x - 2 || s.y + s.h + 2 <= o.y - 2 ||
                               o.y + o.h + 2 <= s.y - 2;
            EXPECT_TRUE(apart) << s.name << " overlaps " << o.name;
        }
    }
    const auto doc = nlohmann::json::parse(a.json());
    EXPECT_EQ(doc["pixelsPerUnit"], 200.0);
    EXPECT_EQ(doc["sprites"][0]["name"], "s0");
}

TEST(Raster, StraightAlphaAtScale) {
    const Raster r = rasteriseSvg(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="2"><rect width="4" height="2" fill="#ff0000" fill-opacity="0.5"/></svg>)",
        2, "t");
    ASSERT_EQ(r.image.width, 8);
    ASSERT_EQ(r.image.height, 4);
    const uint8_t* p = r.image.at(3, 1);
    EXPECT_EQ(p[0], 255);  // not darkened by premultiplication
    EXPECT_NEAR(p[3], 128, 1);
    EXPECT_THROW(rasteriseSvg("<svg", 1, "t"), ToolError);
}
