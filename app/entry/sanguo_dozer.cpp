// sanguo-dozer: the game's executable.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/const.h"
#include "app/main.h"
#include "platform/scene/canvas.h"
#include "platform/scene/scene.h"

using platform::Node;
using platform::Scene;

namespace {

int usage(const char* why) {
    std::fprintf(stderr, "sanguo-dozer: %s\nusage: sanguo-dozer [--headless] [--frames N]\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 10;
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
        return usage(("unknown argument: " + a).c_str());
    }

    auto canvas = Node::createUI("Canvas", nullptr);
    Scene::current().addRoot(canvas);
    canvas->addComponent<platform::Canvas>();
    auto container = Node::createUI("container", canvas);
    Node::createUI("debugInfo", container);
    canvas->addComponent<Main>();

    for (int f = 0; f < frames; ++f) Scene::current().updateBehaviours();
    std::printf("sanguo-dozer: ran the frame loop headless for %d frames (the board and screens are not built yet)\n",
                frames);
    Scene::current().clear();
    return 0;
}
