// Images asked for ahead of time reach the GPU in the frames before they are
// shown, each read once, and a frame that shows one still being read waits for
// it instead of drawing it empty; an image no frame has drawn for ten seconds
// leaves the GPU and is read again when shown again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/application.h"
#include "platform/core/frame.h"
#include "platform/engine/engine.h"
#include "platform/render/texture_warmer.h"
#include "platform/scene/canvas.h"
#include "platform/scene/image.h"
#include "platform/scene/scene.h"
#include "tests/support/window_test.h"

using namespace platform;

namespace {

// A hidden page under its own canvas, with one image whose file is "read" by
// a counter, slowly when asked; and a small window to draw it in.
struct WarmerBase : ::testing::Test {
    std::shared_ptr<std::atomic<int>> reads = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<Texture> texture;
    NodePtr page;
    std::unique_ptr<Engine> engine;

    void TearDown() override {
        Application::setTargetFrameRate(60);
        engine.reset();
        Scene::current().clear();
        Frame::reset();
        TextureWarmer::clear();
    }
    void start(int readMs) {
        Scene::current().clear();
        Frame::reset();
        TextureWarmer::clear();
        texture = std::make_shared<Texture>();
        texture->name = "page";
        texture->width = texture->height = 64;
        texture->reload = [reads = reads, readMs](Texture& self, std::string&) {
            if (readMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(readMs));
            self.pixels.assign(64 * 64 * 4, 200);
            ++*reads;
            return true;
        };
        auto canvas = Node::createUI("Canvas", nullptr);
        Scene::current().addRoot(canvas);
        canvas->setLayer(5);
        canvas->addComponent<Canvas>();
        page = Node::createUI("page", canvas);
        page->setLayer(5);
        page->setSizeDelta({100, 100});
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = texture;
        sprite->rect = {0, 0, 64, 64};
        page->addComponent<Image>()->sprite = sprite;
        page->setActive(false);
        EngineOptions o;
        o.width = 320;
        o.height = 480;
        engine = std::make_unique<Engine>(test_support::InWindow<WarmerBase>::windowed(o));
        ASSERT_TRUE(engine->start()) << engine->error();
    }
    bool onGpu() const { return texture->gpuVersion == texture->version; }
};

using TextureWarmerTest = test_support::InWindow<WarmerBase>;

TEST_F(TextureWarmerTest, AHiddenPagesImagesAreOnTheGpuBeforeItIsShown) {
    start(0);
    TextureWarmer::request(page);
    for (int i = 0; i < 30 && !onGpu(); ++i) engine->run(1);
    EXPECT_TRUE(onGpu()) << "uploaded while the page was hidden";
    EXPECT_TRUE(texture->pixels.empty()) << "the GPU holds it; the copy is let go";
    page->setActive(true);
    engine->run(2);
    EXPECT_EQ(reads->load(), 1) << "read once, not again when shown";
}

TEST_F(TextureWarmerTest, AFrameThatShowsAnImageStillBeingReadWaitsForIt) {
    start(150);
    TextureWarmer::request(page);
    engine->run(1);  // the read starts beside this frame
    page->setActive(true);
    engine->run(1);  // and this one needs it
    EXPECT_TRUE(onGpu());
    EXPECT_EQ(reads->load(), 1);
}

TEST_F(TextureWarmerTest, AnImageNotDrawnForTenSecondsLeavesTheGpuAndIsReadAgainWhenShown) {
    start(0);
    Application::setTargetFrameRate(100000);  // the frames unpaced
    auto hiddenFor = [&](int frames) {
        page->setActive(false);
        engine->run(frames);
        page->setActive(true);
        engine->run(1);
    };
    page->setActive(true);
    engine->run(2);
    ASSERT_EQ(reads->load(), 1);
    hiddenFor(400);
    EXPECT_EQ(reads->load(), 1) << "hidden for less than ten seconds: kept on the GPU";
    hiddenFor(1000);
    EXPECT_EQ(reads->load(), 2) << "hidden for longer: let go, and read from its file again";
    EXPECT_TRUE(onGpu());
}

}  // namespace
