#pragma once
// GPU copies of textures and meshes, uploaded on first use and again when the
// resource's version changes. A resource remembers its entry's id in gpuHandle;
// ids are never reused, so a resource seen by an earlier renderer is simply
// uploaded again. Entries whose resource is gone are freed by sweep().
#include <deque>
#include <future>
#include <memory>
#include <vector>
#include <unordered_map>

#include "platform/render/gl.h"
#include "platform/scene/resources.h"

namespace platform {

struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
};

class GpuCache {
public:
    GpuCache();
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    // The texture object; the plain white texture for null or empty textures.
    GLuint texture(const std::shared_ptr<Texture>& t);
    GLuint white() const { return white_; }
    // Uploads those of the textures that are not on the GPU yet and must be read
    // from their files first, reading them three at a time side by side.
    void prepare(const std::vector<std::shared_ptr<Texture>>& wanted);
    // Images wanted soon (TextureWarmer): read one at a time on a helper thread
    // while frames go on, and handed to the GPU by warmStep, one a frame.
    void warm(const std::vector<std::shared_ptr<Texture>>& soon);
    void warmStep();
    // The mesh's vertex array (positions, normals, uvs, indices bound; the
    // per-instance attributes are pointed by the caller).
    const GpuMesh& mesh(const std::shared_ptr<Mesh>& m);
    // Counts the frames, for sweep's idle images.
    void beginFrame() { ++frame_; }
    // Frees the entries of resources that no longer exist, and the GPU copies
    // of images read from files that no frame has drawn for `idleFrames`
    // frames (they are read again when next drawn): a page or popup left
    // behind does not keep its images on the GPU.
    void sweep(uint64_t idleFrames);

private:
    struct TextureEntry {
        std::weak_ptr<Texture> source;
        GLuint handle = 0;
        int width = 0, height = 0;  // the storage made for it (immutable storage)
        bool mipmaps = true;
        uint64_t lastDrawn = 0;  // frame
    };
    struct MeshEntry {
        std::weak_ptr<Mesh> source;
        GpuMesh gpu;
    };
    // Fills the entry's texture with t's pixels, making its storage first when
    // the entry has none of t's size.
    void upload(const Texture& t, TextureEntry& e);
    void upload(const Mesh& m, GpuMesh& gpu);
    // On the GPU at its current version.
    bool resident(const Texture& t) const;
    // Waits for the image being read ahead and uploads it.
    void finishWarming();

    std::unordered_map<uint32_t, TextureEntry> textures_;
    std::unordered_map<uint32_t, MeshEntry> meshes_;
    GLuint white_ = 0;
    uint64_t frame_ = 0;
    std::deque<std::shared_ptr<Texture>> warmQueue_;
    std::shared_ptr<Texture> warming_;  // being read on the helper thread: untouched until done
    std::future<void> warmRead_;
    // Whether textures get their whole mipmap chain as immutable storage at once
    // (GL 4.2, ARB_texture_storage, OpenGL ES 3.0): a mipmapped upload then never
    // holds two copies of an image while the chain is made.
    bool immutableStorage_ = false;
};

}  // namespace platform
