// sanguo-dozer: the game's executable.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/const.h"
#include "app/main.h"
#include "platform/core/frame.h"
#include "platform/scene/canvas.h"
#include "platform/scene/scene.h"
#include "platform/core/application.h"
#include "sdk/sdk_variant.h"

using platform::Node;
using platform::Scene;

namespace {

int usage(const char* why) {
    std::fprintf(stderr, "sanguo-dozer: %s\nusage: sanguo-dozer [--headless] [--frames N] [--host-classpath DIR]\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 10;
    std::string hostClassPath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--headless") continue;
        if (a == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            const long v = std::strtol(argv[++i], &end, 10);
            if (!end || *end || v < 0) return usage("--frames needs a whole number of frames");
            frames = static_cast<int>(v);
            continue;
        }
        if (a == "--host-classpath") {
            if (i + 1 >= argc) return usage("--host-classpath needs a class path");
            hostClassPath = argv[++i];
            continue;
        }
        return usage(("unknown argument: " + a).c_str());
    }
    // A JVM with the host plug-in on its class path: the SDK bridge talks to it.
    if (!hostClassPath.empty()) {
        std::string error;
        if (!SdkVariant::startHost(hostClassPath, error)) {
            std::fprintf(stderr, "sanguo-dozer: --host-classpath: %s\n", error.c_str());
            return 1;
        }
    }

    auto canvas = Node::createUI("Canvas", nullptr);
    Scene::current().addRoot(canvas);
    canvas->addComponent<platform::Canvas>();
    auto container = Node::createUI("container", canvas);
    Node::createUI("debugInfo", container);
    Scene::current().addRoot(Node::create("Sdk"));
    canvas->addComponent<Main>();

    int ran = 0;
    for (; ran < frames && !platform::Application::quitRequested(); ++ran) platform::Frame::run();
    std::printf("sanguo-dozer: ran the frame loop headless for %d frames (the board and screens are not built yet)\n",
                ran);
    Scene::current().clear();
    return 0;
}
