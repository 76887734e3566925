/*
 * Creates GL objects for textures and meshes on demand and finds them again through an id stored
 * in the resource. An entry is used only if its weak source is the very same object, and its
 * contents only if the versions match. prepare and the warming functions get pixels into memory
 * early, but their uploads all pass through texture(). The image in warming_ belongs to the
 * reading task until finishWarming has waited for it. frame_ stamps each texture use, and sweep
 * measures idleness from that stamp. The calls need the GL context to be current, including the
 * destructor's.
 */
#include "platform/render/gpu_cache.h"

#include <algorithm>
#include <chrono>
#include <atomic>
#include <cstring>
#include <vector>

#include "platform/core/threads.h"
#include "platform/render/shaders.h"
#include "platform/scene/read_pixels.h"

namespace platform {
namespace {

// The first id is 1. The counter is shared by all caches in the process, so an id given by one
// cache cannot match another cache's entry.
uint32_t nextId() {
    static std::atomic<uint32_t> id{0};
    return ++id;
}

}  // namespace

GpuCache::GpuCache() {
    GLint major = 0, minor = 0, n = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // By version alone, 4.1 fails while 4.2 and 5.0 pass; otherwise the extension list decides,
    // and the loop stops at the first match.
    immutableStorage_ = major > 4 || (major == 4 && minor >= 2);
    glGetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n && !immutableStorage_; ++i) {
        const char* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        immutableStorage_ = ext && std::strcmp(ext, "GL_ARB_texture_storage") == 0;
    }
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // The default minifying filter expects mipmaps, and with it this single-level texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GpuCache::~GpuCache() {
    // The reading task uses a bare pointer to the image that warming_ keeps alive, so it must end
    // before the members go. A deferred read that has not started runs here.
    if (warmRead_.valid()) warmRead_.wait();
    for (auto& [id, e] : textures_) glDeleteTextures(1, &e.handle);
    for (auto& [id, e] : meshes_) {
        glDeleteVertexArrays(1, &e.gpu.vao);
        glDeleteBuffers(1, &e.gpu.vertices);
        glDeleteBuffers(1, &e.gpu.indices);
    }
    glDeleteTextures(1, &white_);
}

void GpuCache::upload(const Texture& t, TextureEntry& e) {
    const bool chain = t.smooth && t.mipmaps;
    if (immutableStorage_ && e.handle && (e.width != t.width || e.height != t.height || e.mipmaps != chain)) {
        // Immutable storage cannot change its size: a new texture object.
        glDeleteTextures(1, &e.handle);
        e.handle = 0;
    }
    // Evaluated after the deletion above, so with immutable storage a remaining handle has the
    // right size and levels and only its pixels need replacing.
    const bool made = e.handle != 0 && e.width == t.width && e.height == t.height && e.mipmaps == chain;
    if (!e.handle) glGenTextures(1, &e.handle);
    glBindTexture(GL_TEXTURE_2D, e.handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are stored from the top, so texture coordinate v = 0 is the top row,
    // as sprites measure it.
    if (immutableStorage_) {
        if (!made) {
            // One level for each halving down to 1, plus the base: a 256 by 64 image goes 256,
            // 128, ... 1 and gets 9 levels; 5 by 3 goes 5, 2, 1 and gets 3.
            GLsizei levels = 1;
            if (chain)
                for (int side = std::max(t.width, t.height); side > 1; side /= 2) ++levels;
            glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, t.width, t.height);
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
    }
    e.width = t.width;
    e.height = t.height;
    e.mipmaps = chain;
    if (chain) {
        // Lifts the limit of 0 that an earlier upload without a chain may have left on the same
        // texture object.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else if (t.smooth) {
        // One level only: a texture without its chain is complete at level 0.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Marks the GPU copy as current; texture() and resident() compare these two numbers.
    t.gpuVersion = t.version;
}

GLuint GpuCache::texture(const std::shared_ptr<Texture>& t) {
    // Must come before any look at the pixels, which the helper thread may still be writing.
    // finishWarming calls back into this method, but with warming_ already empty, so the recursion
    // ends there.
    if (t && t == warming_) finishWarming();
    if (!t || t->width <= 0 || t->height <= 0) return white_;
    auto it = textures_.find(t->gpuHandle);
    // Finding the id is not enough: the entry must also still refer to this same texture object.
    const bool fresh = it == textures_.end() || it->second.source.lock() != t;
    if (!fresh) it->second.lastDrawn = frame_;
    if (!fresh && t->gpuVersion == t->version) return it->second.handle;
    // A texture with too few pixels for its size is drawn white rather than read past its end.
    if (!t->ensurePixels() || t->pixels.size() < static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4)
        return white_;
    if (fresh) {
        // An entry is made only once the pixels are known to suffice, so a failed read leaves none
        // behind and is tried again at the next call. Its handle starts at 0, which makes upload
        // create the texture object.
        t->gpuHandle = nextId();
        it = textures_.emplace(t->gpuHandle, TextureEntry{t}).first;
    }
    upload(*t, it->second);
    it->second.lastDrawn = frame_;
    // The GPU holds the image now; a texture read from a file lets its copy go.
    t->releasePixels();
    return it->second.handle;
}

// The same test as in texture(), but without stamping lastDrawn, so asking does not keep an idle
// image on the GPU.
bool GpuCache::resident(const Texture& t) const {
    auto it = textures_.find(t.gpuHandle);
    return it != textures_.end() && it->second.source.lock().get() == &t && t.gpuVersion == t.version;
}

void GpuCache::warm(const std::vector<std::shared_ptr<Texture>>& soon) {
    // Only the queue is searched for duplicates. An image that is being read at the moment may be
    // queued again; warmStep drops it later if it is resident by then.
    for (const auto& t : soon)
        if (t && std::find(warmQueue_.begin(), warmQueue_.end(), t) == warmQueue_.end()) warmQueue_.push_back(t);
}

void GpuCache::finishWarming() {
    if (!warming_) return;
    // Blocks until the read is done and rethrows an exception from it.
    warmRead_.get();
    // warming_ has to be empty before texture() is called, or texture() would come back here. The
    // local pointer keeps the image alive meanwhile.
    const std::shared_ptr<Texture> t = std::move(warming_);
    warming_.reset();
    texture(t);
}

// Each call does at most one thing: finish a read, upload one image whose pixels are present, or
// start one read. Queue entries that need no work are skipped without using up the call.
void GpuCache::warmStep() {
    if (warming_) {
        // Without threads the read is deferred: it runs here, in this frame.
        if (warmRead_.wait_for(std::chrono::seconds(0)) != std::future_status::timeout) finishWarming();
        return;
    }
    while (!warmQueue_.empty()) {
        std::shared_ptr<Texture> t = std::move(warmQueue_.front());
        warmQueue_.pop_front();
        if (!t || t->width <= 0 || t->height <= 0 || !t->reload || resident(*t)) continue;
        if (!t->pixels.empty()) {  // its pixels are at hand: only the upload is left
            texture(t);
            return;
        }
        warming_ = std::move(t);
        Texture* reading = warming_.get();
        // The future has to be stored: one returned by std::async waits in its destructor, so
        // dropping it would block this frame for the whole read. The task's bare pointer stays
        // valid because warming_ holds the image.
        warmRead_ = std::async(kHasThreads ? std::launch::async : std::launch::deferred,
                               [reading] { readPixelsTogether({reading}); });
        return;
    }
}

void GpuCache::prepare(const std::vector<std::shared_ptr<Texture>>& wanted) {
    // The frame needs the image being read ahead: it waits for it.
    if (warming_ && std::find(wanted.begin(), wanted.end(), warming_) != wanted.end()) finishWarming();
    std::vector<std::shared_ptr<Texture>> toRead;
    // No wanted image is in the helper thread's hands any more, so testing pixels here cannot
    // collide with its writing. Images whose pixels are already present are left for texture() to
    // upload.
    for (const auto& t : wanted) {
        if (!t || t->width <= 0 || t->height <= 0 || !t->pixels.empty() || !t->reload) continue;
        if (!resident(*t) && std::find(toRead.begin(), toRead.end(), t) == toRead.end()) toRead.push_back(t);
    }
    // Three at a time, the largest first, each group uploaded and let go before
    // the next is read, so that no more than three decoded images are in memory
    // at once. A page's first frame (the loading page, the menu) wants about
    // three images: it waits for its largest one only.
    constexpr size_t kTogether = 3;
    std::stable_sort(toRead.begin(), toRead.end(), [](const auto& a, const auto& b) {
        // Widened before multiplying, since 65536 by 65536 would overflow an int. Equal areas keep
        // the order in which they were wanted.
        return static_cast<int64_t>(a->width) * a->height > static_cast<int64_t>(b->width) * b->height;
    });
    for (size_t i = 0; i < toRead.size(); i += kTogether) {
        // Seven images make groups of 3, 3 and 1.
        std::vector<Texture*> group;
        for (size_t j = i; j < toRead.size() && j < i + kTogether; ++j) group.push_back(toRead[j].get());
        readPixelsTogether(group);
        for (size_t j = i; j < toRead.size() && j < i + kTogether; ++j) texture(toRead[j]);
    }
}

void GpuCache::upload(const Mesh& m, GpuMesh& gpu) {
    // Interleaved position, normal, uv; missing normals point up, missing uvs are 0.
    std::vector<float> data;
    data.reserve(m.positions.size() * 8);
    for (size_t i = 0; i < m.positions.size(); ++i) {
        const Vec3 p = m.positions[i];
        const Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3{0, 1, 0};
        const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2{};
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    // Indices past the vertices would read outside the buffer: they are dropped.
    std::vector<uint32_t> idx;
    idx.reserve(m.indices.size());
    // Works on whole triangles: one bad index drops all three, and a leftover at the end is
    // ignored, so 7 indices give at most 2 triangles.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
        if (m.indices[i] < m.positions.size() && m.indices[i + 1] < m.positions.size() &&
            m.indices[i + 2] < m.positions.size())
            idx.insert(idx.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
    // The vertex array is bound first because it records the index buffer binding and the
    // attribute pointers made below.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    // 32 bytes a vertex: position at byte 0, normal at 12, uv at 24.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(shaders::aPosition);
    glVertexAttribPointer(shaders::aPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(shaders::aNormal);
    glVertexAttribPointer(shaders::aNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(shaders::aUv);
    glVertexAttribPointer(shaders::aUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    // Unbound so that a later index buffer binding elsewhere does not change this mesh's vertex
    // array.
    glBindVertexArray(0);
    // Counts the indices kept, which can be fewer than the mesh has.
    gpu.indexCount = static_cast<GLsizei>(idx.size());
    m.gpuVersion = m.version;
}

// m must not be null. The returned reference survives the adding of other meshes, as unordered_map
// does not move its elements, but not the sweep that erases this entry.
const GpuMesh& GpuCache::mesh(const std::shared_ptr<Mesh>& m) {
    auto it = meshes_.find(m->gpuHandle);
    if (it == meshes_.end() || it->second.source.lock() != m) {
        m->gpuHandle = nextId();
        MeshEntry e{m, {}};
        glGenVertexArrays(1, &e.gpu.vao);
        glGenBuffers(1, &e.gpu.vertices);
        glGenBuffers(1, &e.gpu.indices);
        it = meshes_.emplace(m->gpuHandle, e).first;
        upload(*m, it->second.gpu);
    } else if (m->gpuVersion != m->version) {
        // Refills the same buffers, so the GL names stay the same when a mesh changes.
        upload(*m, it->second.gpu);
    }
    return it->second.gpu;
}

void GpuCache::sweep(uint64_t idleFrames) {
    std::erase_if(textures_, [&](auto& kv) {
        const std::shared_ptr<Texture> t = kv.second.source.lock();
        // Only images that can be reloaded count as idle; others stay while their owner lives.
        // With idleFrames at 100, an image last drawn in frame 50 goes in frame 151. lastDrawn is
        // never ahead of frame_, so the unsigned difference does not wrap.
        const bool idle = t && t->reload && t != warming_ && frame_ - kv.second.lastDrawn > idleFrames;
        if (t && !idle) return false;
        // The texture keeps its old id, which then finds no entry, so its next use makes a new
        // one.
        glDeleteTextures(1, &kv.second.handle);
        return true;
    });
    std::erase_if(meshes_, [](auto& kv) {
        // Meshes have no idle limit: they go only when their owner is gone.
        if (!kv.second.source.expired()) return false;
        glDeleteVertexArrays(1, &kv.second.gpu.vao);
        glDeleteBuffers(1, &kv.second.gpu.vertices);
        glDeleteBuffers(1, &kv.second.gpu.indices);
        return true;
    });
}

}  // namespace platform
