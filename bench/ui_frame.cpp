// A UI frame of 300 images from one atlas and 2,000 glyphs of text, drawn over
// an empty 3D view: the cost of gathering, batching and drawing the canvas.
#include <benchmark/benchmark.h>

#include "bench/render_gl.h"
#include "platform/scene/canvas.h"
#include "platform/scene/graphic.h"
#include "platform/scene/image.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {

// A line of glyph quads from a font page, as bitmap text fills its mesh.
class GlyphLine : public Graphic {
public:
    std::shared_ptr<Texture> page;
    int glyphs = 40;
    std::shared_ptr<Texture> mainTexture() const override { return page; }
    // Splits the node's width into equal cells and fills 0.9 of each, leaving a gap: 600 units
    // over 40 glyphs gives cells of 15 and quads of 13.5. The page is treated as a 16 x 16 grid,
    // so glyph 37 takes column 5, row 2, with u 0.3125 and v 0.125.
    void populateMesh(UiMesh& mesh) const override {
        const Rect r = node()->rect();
        const float w = r.w / static_cast<float>(glyphs);
        for (int i = 0; i < glyphs; ++i) {
            const float u = static_cast<float>(i % 16) / 16.f, v = static_cast<float>(i / 16 % 16) / 16.f;
            mesh.addRect({r.x + w * static_cast<float>(i), r.y, w * 0.9f, r.h}, u, v, u + 1 / 16.f, v + 1 / 16.f, color);
        }
    }
};

std::shared_ptr<Texture> texture(int size, uint8_t shade) {
    auto t = std::make_shared<Texture>();
    t->width = t->height = size;
    // Four bytes a pixel, all set to the same shade: a size of 512 takes 1,048,576 bytes.
    t->pixels.assign(static_cast<size_t>(size * size * 4), shade);
    return t;
}

void buildUi(int images, int glyphs) {
    Scene& scene = Scene::current();
    scene.clear();
    auto canvas = Node::createUI("Canvas", nullptr);
    scene.addRoot(canvas);
    canvas->addComponent<Canvas>();
    canvas->addComponent<CanvasScaler>();
    auto container = Node::createUI("container", canvas);
    // One texture object for all the sprites; a texture per icon would defeat the single-atlas
    // case being measured.
    auto atlas = texture(512, 200);
    for (int i = 0; i < images; ++i) {
        auto n = Node::createUI("icon", container);
        // Rows of 15, 40 apart across and 54 apart upwards: image 299 is column 14, row 19, at
        // (280, 486).
        n->setAnchoredPosition({-280.f + static_cast<float>(i % 15) * 40, -540.f + static_cast<float>(i / 15) * 54});
        n->setSizeDelta({36, 36});
        auto* img = n->addComponent<Image>();
        auto sp = std::make_shared<Sprite>();
        sp->texture = atlas;
        // The atlas is cut into 8 x 8 cells of 64 pixels. Image 9 takes the cell at (64, 64), and
        // image 64 starts again at the first.
        sp->rect = {static_cast<float>(i % 8) * 64, static_cast<float>(i / 8 % 8) * 64, 64, 64};
        img->sprite = sp;
    }
    auto page = texture(1024, 255);
    for (int made = 0; made < glyphs; made += 40) {
        auto n = Node::createUI("txt", container);
        n->setAnchoredPosition({0, 500.f - static_cast<float>(made / 40) * 20});
        n->setSizeDelta({600, 18});
        auto* t = n->addComponent<GlyphLine>();
        t->page = page;
        // The last line takes what is left: 2,000 glyphs fill 50 lines exactly, while 2,010 would
        // add a line of 10.
        t->glyphs = std::min(40, glyphs - made);
    }
}

void BM_UiFrame(benchmark::State& state) {
    BenchGl& gl = BenchGl::get();
    // The arguments are images, then glyphs. The scene is built once outside the loop, so passes
    // time the renderer's work on an unchanged canvas.
    buildUi(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        gl.renderer->render(Scene::current(), 540, 960);
        gl.renderer->finish();
    }
    const RenderStats& s = gl.renderer->stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["graphics"] = s.uiGraphics;
    state.counters["vertices"] = s.uiVertices;
    // The current scene is shared state, so the canvas is not left in it after the run.
    Scene::current().clear();
}
BENCHMARK(BM_UiFrame)->Args({300, 2000})->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

SG_RENDER_BENCH_MAIN()
