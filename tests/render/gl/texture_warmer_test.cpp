// Images asked for ahead of time reach the GPU in the frames before they are
// shown, each read once, and a frame that shows one still being read waits for
// it instead of drawing it empty.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/frame.h"
#include "platform/engine/engine.h"
#include "platform/engine/virtual_display.h"
#include "platform/render/texture_warmer.h"
#include "platform/scene/canvas.h"
#include "platform/scene/image.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {

class TextureWarmerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        display_ = new VirtualDisplay;
        if (!display_->start(why_, 1280, 1024)) why_ = "no virtual display: " + why_;
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    void SetUp() override {
        if (!display_->running()) GTEST_SKIP() << why_;
        Scene::current().clear();
        Frame::reset();
        TextureWarmer::clear();
    }
    void TearDown() override {
        Scene::current().clear();
        Frame::reset();
        TextureWarmer::clear();
    }

    // A 64 x 64 image whose file is "read" by `reads`, slowly when asked.
    static std::shared_ptr<Texture> fileTexture(std::shared_ptr<std::atomic<int>> reads, int readMs) {
        auto t = std::make_shared<Texture>();
        t->name = "page";
        t->width = t->height = 64;
        t->reload = [reads, readMs](Texture& self, std::string&) {
            if (readMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(readMs));
            self.pixels.assign(64 * 64 * 4, 200);
            ++*reads;
            return true;
        };
        return t;
    }
    // A page under its own canvas, hidden, with one image of `t`.
    static NodePtr hiddenPage(const std::shared_ptr<Texture>& t) {
        auto canvas = Node::createUI("Canvas", nullptr);
        Scene::current().addRoot(canvas);
        canvas->setLayer(5);
        canvas->addComponent<Canvas>();
        auto page = Node::createUI("page", canvas);
        page->setLayer(5);
        page->setSizeDelta({100, 100});
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = t;
        sprite->rect = {0, 0, 64, 64};
        page->addComponent<Image>()->sprite = sprite;
        page->setActive(false);
        return page;
    }

    static inline VirtualDisplay* display_ = nullptr;
    static inline std::string why_;
};

TEST_F(TextureWarmerTest, AHiddenPagesImagesAreOnTheGpuBeforeItIsShown) {
    auto reads = std::make_shared<std::atomic<int>>(0);
    auto t = fileTexture(reads, 0);
    NodePtr page = hiddenPage(t);
    EngineOptions o;
    o.width = 320;
    o.height = 480;
    Engine engine(o);
    ASSERT_TRUE(engine.start()) << engine.error();
    TextureWarmer::request(page);
    for (int i = 0; i < 30 && t->gpuVersion != t->version; ++i) engine.run(1);
    EXPECT_EQ(t->gpuVersion, t->version) << "uploaded while the page was hidden";
    EXPECT_TRUE(t->pixels.empty()) << "the GPU holds it; the copy is let go";
    page->setActive(true);
    engine.run(2);
    EXPECT_EQ(reads->load(), 1) << "read once, not again when shown";
}

TEST_F(TextureWarmerTest, AFrameThatShowsAnImageStillBeingReadWaitsForIt) {
    auto reads = std::make_shared<std::atomic<int>>(0);
    auto t = fileTexture(reads, 150);
    NodePtr page = hiddenPage(t);
    EngineOptions o;
    o.width = 320;
    o.height = 480;
    Engine engine(o);
    ASSERT_TRUE(engine.start()) << engine.error();
    TextureWarmer::request(page);
    engine.run(1);  // the read starts beside this frame
    page->setActive(true);
    engine.run(1);  // and this one needs it
    EXPECT_EQ(t->gpuVersion, t->version);
    EXPECT_EQ(reads->load(), 1);
}

}  // namespace
