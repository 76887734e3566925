// Every screen template drawn alone on the design canvas, in a real window on a
// private X server: the template builds from the shipped assets without an
// error in the log, and its picture is not blank. The screenshots are left in
// <build>/screens for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/frame.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/virtual_display.h"
#include "platform/scene/canvas.h"
#include "platform/scene/image.h"
#include "platform/scene/scene.h"
#include "runtime/prefabs.h"
#include "runtime/registries.h"
#include "text/txt.h"
#include "tests/support/window_picture.h"

using namespace platform;

namespace {

using Picture = test_support::WindowPicture;

// The display starts once for the suite and is shared by the runs, while each run builds its own
// engine on it. If it does not come up, the runs are skipped, not failed.
class ScreenTemplates : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() {
        display_ = new VirtualDisplay();
        std::string error;
        if (!display_->start(error)) reason_ = error;
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    static inline VirtualDisplay* display_ = nullptr;
    // Empty counts as started, so the test body looks here before it creates an engine.
    static inline std::string reason_;
};

TEST_P(ScreenTemplates, BuildsAndDraws) {
    if (!reason_.empty()) GTEST_SKIP() << reason_;
    const std::string name = GetParam();
    std::vector<std::string> errors;
    Log::setSink([&](LogLevel level, std::string_view msg) {
        if (level == LogLevel::Error) errors.emplace_back(msg);
    });
    const std::filesystem::path out = SG_SCREENS_DIR;
    std::filesystem::create_directories(out);
    EngineOptions o;
    o.width = 540;
    o.height = 960;
    o.screenshot = (out / ("template_" + name + ".png")).string();
    Engine engine(o);
    ASSERT_TRUE(engine.start()) << engine.error();
    Txt::registerLoader();
    loadRegistries();

    auto canvas = Node::createUI("Canvas", nullptr);
    Scene::current().addRoot(canvas);
    canvas->addComponent<Canvas>();
    auto* scaler = canvas->addComponent<CanvasScaler>();
    // Window and design canvas have nearly the same shape: 540/640 is 0.844 and 960/1136 is 0.845,
    // so fitting by width or by height gives almost the same scale.
    scaler->referenceResolution = {640, 1136};
    // A dark backdrop like the dimmed page under a dialog.
    auto back = Node::createUI("back", canvas);
    back->rectTransform()->anchorMin = {0, 0};
    back->rectTransform()->anchorMax = {1, 1};
    back->setSizeDelta({0, 0});
    back->addComponent<Image>()->color = {0.18f, 0.1f, 0.08f, 1};
    // Created after the backdrop under the same parent, so it is the later sibling and is drawn
    // over it.
    NodePtr screen = Prefabs::Instantiate(name, canvas);
    ASSERT_TRUE(screen) << name;
    engine.run(3);
    Log::setSink(nullptr);
    Scene::current().clear();

    // GoogleTest evaluates the streamed text only when the check fails, so front() is reached only
    // with at least one error in the list.
    EXPECT_TRUE(errors.empty()) << name << ": " << errors.front();
    ASSERT_TRUE(engine.screenshotWritten()) << engine.error();
    Picture p;
    int n = 0;
    // The last argument asks for four channels whatever the file holds; n receives the file's own
    // channel count and is not used further.
    p.px.reset(stbi_load(o.screenshot.c_str(), &p.w, &p.h, &n, 4));
    ASSERT_TRUE(p.px) << o.screenshot;
    EXPECT_GT(p.colours(), 200) << name << " looks blank";
}

// The generator only shapes the test's name: "Start_" is listed as "Start", since GoogleTest
// advises against underscores there, while the template is still looked up as "Start_".
INSTANTIATE_TEST_SUITE_P(Screens, ScreenTemplates,
                         ::testing::Values("Loading", "Menu", "Start_", "Settings", "Pause", "Gift", "ItemInfos",
                                           "Choujiang", "ChoujiangLingqu"),
                         [](const auto& p) { return std::string(p.param) == "Start_" ? std::string("Start")
                                                                                             : std::string(p.param); });

}  // namespace
