#pragma once
// The renderer draws the current scene into the current GL context: the 3D pass
// (every live MeshRenderer off the UI layer, seen by the scene's camera, lit by
// its lights and the ambient light, with a shadow map from the key light), then
// the UI pass over it (every root canvas in draw order). Needs a current GL 3.3
// core context (see Window); resources are uploaded on first use and again when
// their version changes.
#include <memory>
#include <string>

#include "platform/core/screen.h"

namespace platform {

class Scene;

struct RenderStats {
    int drawCalls = 0;        // every draw call of the frame, shadow pass included
    int drawCalls3d = 0;      // 3D colour pass
    int shadowDrawCalls = 0;  // shadow map pass
    int drawCallsUi = 0;
    int meshInstances = 0;    // MeshRenderers drawn
    int uiGraphics = 0;       // graphics drawn
    int uiVertices = 0;
    int64_t triangles = 0;
};

struct RenderOptions {
    int shadowMapSize = 1024;  // 0 turns shadows off
};

class Renderer {
public:
    // Compiles the shaders; throws std::runtime_error when the context cannot
    // (a driver without GL 3.3 core).
    explicit Renderer(RenderOptions options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws one frame of the scene into the back buffer of a framebuffer of that
    // size in pixels. Applies the canvas scalers for that size first.
    void render(Scene& scene, int width, int height);
    // Draws it into the part `picture` of a framebuffer of that size; the rest of
    // the framebuffer is black.
    void render(Scene& scene, Viewport picture, int framebufferWidth, int framebufferHeight);
    // Writes what the last render drew (the whole back buffer, before the swap) as a PNG.
    // Returns false with a message in `error` when it cannot.
    bool screenshot(const std::string& path, std::string* error = nullptr);

    // Waits until the GPU has finished the frame (for measurements).
    void finish();

    const RenderStats& stats() const { return stats_; }
    // The GL renderer string ("llvmpipe (LLVM 15.0.6, 256 bits)").
    std::string deviceName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
    int width_ = 0, height_ = 0;  // of the framebuffer last drawn
};

}  // namespace platform
