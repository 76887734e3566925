/*
 * Draws a scene into the back buffer, meshes first and the UI over them, and can read the result
 * back as a PNG. Each render call gathers the scene into draw lists, hands their textures to the
 * GPU cache, clears the target, and then runs drawScene and drawUi, which work batch by batch.
 * Both passes share the programs, buffers and cache held in Impl, and they also share GL state, so
 * each sets what it depends on and puts back what a later clear or pass would trip over. The GL
 * context has to be current from construction to destruction. screenshot relies on the size stored
 * by the last render.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <stb_image_write.h>

#include "platform/render/draw_lists.h"
#include "platform/render/gl.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/shaders.h"
#include "platform/render/texture_warmer.h"
#include "platform/scene/camera.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "platform/scene/ui_walk.h"

namespace platform {
namespace {

constexpr int kSweepEvery = 60;  // frames between frees of GPU copies of dead resources
// Images read from files that no frame has drawn for ten seconds leave the GPU.
constexpr uint64_t kIdleFrames = 600;

// Uniform locations of the lit program. The constructor fills them by position, and since all are
// GLint, a field moved here without moving its name there would still compile and send values to
// the wrong uniform.
struct LitUniforms {
    GLint viewProj, texture, shadowMap, lit, receiveShadows, hasShadow, lightViewProj, shadowTexel, normalBias,
        cameraPosition, ambient, metallic, smoothness, dirCount, dirDirection, dirColor, pointCount, pointPosition,
        pointColor;
};

// A view matrix looking along `forward` from `eye` (left-handed, +y up).
Mat4 lookAlong(Vec3 eye, Vec3 forward) {
    const Vec3 f = normalize(forward);
    Vec3 up{0, 1, 0};
    // up must not be parallel to f, or the cross product below shrinks to zero and has no
    // direction to normalise. Within about 8 degrees of vertical the z axis stands in: a light
    // pointing straight down, f = (0,-1,0), gets r = (1,0,0) and u = (0,0,1).
    if (std::fabs(dot(f, up)) > 0.99f) up = {0, 0, 1};
    const Vec3 r = normalize(cross(up, f));
    const Vec3 u = cross(f, r);
    Mat4 m;
    // The rows are the view axes, so the matrix measures a point along each of them, and the last
    // column moves eye to the origin. With eye = (0,0,5) and forward = (0,0,1), a point at z = 7
    // gets depth 7 - 5 = 2.
    const Vec3 rows[3] = {r, u, f};
    for (int i = 0; i < 3; ++i) {
        m.at(i, 0) = rows[i].x;
        m.at(i, 1) = rows[i].y;
        m.at(i, 2) = rows[i].z;
        m.at(i, 3) = -dot(rows[i], eye);
    }
    return m;
}

}  // namespace

// GL objects and per-frame storage behind Renderer. instanceData and texturesWanted are emptied
// and refilled by each drawn frame but keep their capacity, so a steady scene stops allocating for
// them.
struct Renderer::Impl {
    RenderOptions options;
    GpuCache cache;
    GLuint lit = 0, shadow = 0, ui = 0;
    LitUniforms u{};
    // GL also returns -1 for a uniform that the linked program does not use, and setting a uniform
    // at -1 is silently ignored.
    GLint shadowViewProj = -1, uiProjection = -1, uiTexture = -1, uiGrey = -1;
    GLuint instances = 0;
    GLuint uiVao = 0, uiVertices = 0, uiIndices = 0;
    // Both are 0 when shadows are turned off or the framebuffer could not be completed. drawScene
    // reads a zero shadowFbo as "no shadows".
    GLuint shadowFbo = 0, shadowTexture = 0;
    SceneDrawList sceneList;
    UiDrawList uiList;
    std::vector<std::shared_ptr<Texture>> texturesWanted;  // kept to reuse its storage
    std::vector<MeshInstance> instanceData;
    Viewport picture;  // where this frame draws in the framebuffer
    int64_t frames = 0;

    explicit Impl(RenderOptions o) : options(o) {
        lit = shaders::build("lit", shaders::litVertex, shaders::litFragment);
        shadow = shaders::build("shadow", shaders::shadowVertex, shaders::shadowFragment);
        ui = shaders::build("ui", shaders::uiVertex, shaders::uiFragment);
        auto at = [&](const char* name) { return glGetUniformLocation(lit, name); };
        u = {at("uViewProj"),       at("uTexture"),        at("uShadowMap"),     at("uLit"),
             at("uReceiveShadows"), at("uHasShadow"),      at("uLightViewProj"), at("uShadowTexel"),
             at("uNormalBias"),     at("uCameraPosition"), at("uAmbient"),       at("uMetallic"),
             at("uSmoothness"),     at("uDirCount"),       at("uDirDirection"),  at("uDirColor"),
             at("uPointCount"),     at("uPointPosition"),  at("uPointColor")};
        shadowViewProj = glGetUniformLocation(shadow, "uLightViewProj");
        uiProjection = glGetUniformLocation(ui, "uProjection");
        uiTexture = glGetUniformLocation(ui, "uTexture");
        uiGrey = glGetUniformLocation(ui, "uGrey");
        glGenBuffers(1, &instances);

        glGenVertexArrays(1, &uiVao);
        glGenBuffers(1, &uiVertices);
        glGenBuffers(1, &uiIndices);
        glBindVertexArray(uiVao);
        // The vertex array remembers the element buffer bound while it is current and, at each
        // glVertexAttribPointer, the array buffer of that moment. Both buffers therefore have to
        // be bound before the attributes are described.
        glBindBuffer(GL_ARRAY_BUFFER, uiVertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices);
        const GLsizei stride = sizeof(UiDrawVertex);
        glEnableVertexAttribArray(shaders::aUiPos);
        glVertexAttribPointer(shaders::aUiPos, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(shaders::aUiUv);
        glVertexAttribPointer(shaders::aUiUv, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UiDrawVertex, u)));
        glEnableVertexAttribArray(shaders::aUiColor);
        // Colours are four bytes, normalised on the way in: 255 reaches the shader as 1.0.
        glVertexAttribPointer(shaders::aUiColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(UiDrawVertex, r)));
        // Unbound so that a later element buffer binding cannot replace uiIndices in it.
        glBindVertexArray(0);

        if (options.shadowMapSize > 0) {
            glGenTextures(1, &shadowTexture);
            glBindTexture(GL_TEXTURE_2D, shadowTexture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, options.shadowMapSize, options.shadowMapSize, 0,
                         GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // In compare mode a lookup returns the outcome of "reference <= stored depth" instead
            // of the depth, which is what sampler2DShadow expects. Together with GL_LINEAR it
            // blends the outcomes of neighbouring texels, and shadowAt builds its soft edge on
            // that.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glGenFramebuffers(1, &shadowFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
            // Only depth is attached. GL 3.3 counts a framebuffer as incomplete when its draw or
            // read buffer names a missing colour attachment, so both are set to none.
            const GLenum none = GL_NONE;
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
            // Shadows are optional: on failure the handles return to 0 and the renderer carries on
            // without them, whereas a shader that fails to build throws.
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                glDeleteFramebuffers(1, &shadowFbo);
                glDeleteTextures(1, &shadowTexture);
                shadowFbo = shadowTexture = 0;
            }
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
    }

    ~Impl() {
        glDeleteProgram(lit);
        glDeleteProgram(shadow);
        glDeleteProgram(ui);
        glDeleteBuffers(1, &instances);
        glDeleteVertexArrays(1, &uiVao);
        glDeleteBuffers(1, &uiVertices);
        glDeleteBuffers(1, &uiIndices);
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    }

    // Points the per-instance attributes of a mesh's vertex array at a batch's
    // slice of the frame's instance buffer.
    void bindInstances(const GpuMesh& gm, size_t first) {
        glBindVertexArray(gm.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        const GLsizei stride = sizeof(MeshInstance);
        // The draw calls used here take no first instance, so a batch is selected by moving the
        // attribute pointers to the byte where its slice starts. The vertex array stays bound on
        // return, and the draw call that follows relies on it.
        const size_t base = first * sizeof(MeshInstance);
        auto attrib = [&](GLuint loc, GLint n, size_t offset) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offset));
            // Divisor 1 advances the attribute once per instance instead of once per vertex.
            glVertexAttribDivisor(loc, 1);
        };
        // A matrix attribute takes one location per column. The model matrix has four columns of 4
        // floats, 16 bytes apart, so column 2 starts 32 bytes in; the normal matrix has three
        // columns of 3 floats, 12 bytes apart.
        for (GLuint c = 0; c < 4; ++c) attrib(shaders::aModel0 + c, 4, offsetof(MeshInstance, model) + c * 16);
        for (GLuint c = 0; c < 3; ++c) attrib(shaders::aNormal0 + c, 3, offsetof(MeshInstance, normal) + c * 12);
        attrib(shaders::aColor, 4, offsetof(MeshInstance, color));
        attrib(shaders::aEmission, 4, offsetof(MeshInstance, emission));
    }

    // The key light's view-projection, fitted around the shadow casters.
    bool shadowMatrix(const LightInfo& key, Mat4& out) const {
        const SceneDrawList& s = sceneList;
        // With no casters there are no bounds to fit: out stays as it was and the caller skips the
        // shadow pass.
        if (!s.hasCasters) return false;
        const Vec3 centre = (s.castersMin + s.castersMax) * 0.5f;
        // The eye sits in the middle of the casters, so depths on the light's side come out
        // negative. The orthographic range below takes them as they are.
        const Mat4 view = lookAlong(centre, key.direction);
        // The range starts inverted, so the first corner replaces both ends.
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        auto grow = [&](Vec3 mn, Vec3 mx, bool xy) {
            // The bits of c choose a box corner: c = 5, binary 101, takes mx.x, mn.y and mx.z. All
            // eight are needed because the light's axes are turned against the world's, so any
            // corner may be the extreme one.
            for (int c = 0; c < 8; ++c) {
                const Vec3 p = view.transformPoint({c & 1 ? mx.x : mn.x, c & 2 ? mx.y : mn.y, c & 4 ? mx.z : mn.z});
                if (xy) {
                    lo.x = std::min(lo.x, p.x);
                    hi.x = std::max(hi.x, p.x);
                    lo.y = std::min(lo.y, p.y);
                    hi.y = std::max(hi.y, p.y);
                }
                lo.z = std::min(lo.z, p.z);
                hi.z = std::max(hi.z, p.z);
            }
        };
        // Only the casters set the width and height, which spends the map's texels on them. A
        // receiver outside that rectangle counts as lit in shadowAt.
        grow(s.castersMin, s.castersMax, true);
        grow(s.sceneMin, s.sceneMax, false);  // receivers behind the casters stay inside the depth range
        // The margin is 5% of the longer side plus a constant: an area of 10 by 4 gets 0.05 * 10 +
        // 0.01 = 0.51. The constant keeps the volume from collapsing when the bounds are flat.
        const float pad = 0.05f * std::max(hi.x - lo.x, hi.y - lo.y) + 0.01f;
        out = Mat4::ortho(lo.x - pad, hi.x + pad, lo.y - pad, hi.y + pad, lo.z - pad, hi.z + pad) * view;
        return true;
    }

    // Uploads all instances at once, fills the shadow map if the key light casts, then draws
    // opaque batches before transparent ones. It expects what render has done by then: a gathered
    // list with a camera, picture set and the target cleared.
    void drawScene(int width, int height, RenderStats& st) {
        SceneDrawList& s = sceneList;
        Camera* cam = s.camera;
        // One instance buffer for the frame: every batch's instances back to back.
        instanceData.clear();
        // Where each batch's instances start, opaque batches first. Two opaque batches of 3 and 2
        // instances and a transparent one of 4 give 0, 3, 5. The shadow pass can index it with the
        // opaque index alone because of that order.
        std::vector<size_t> firsts;
        for (auto* list : {&s.opaque, &s.transparent})
            for (const auto& b : *list) {
                firsts.push_back(instanceData.size());
                instanceData.insert(instanceData.end(), b.instances.begin(), b.instances.end());
            }
        st.meshInstances = static_cast<int>(instanceData.size());
        if (instanceData.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData.size() * sizeof(MeshInstance)),
                     instanceData.data(), GL_STREAM_DRAW);

        // The first directional light is the key. The loop that packs the lights below keeps their
        // order, so it lands at index 0, the one directional light the lit shader applies the
        // shadow to.
        const LightInfo* key = nullptr;
        for (const auto& l : s.lights)
            if (l.directional) {
                key = &l;
                break;
            }
        Mat4 lightViewProj;
        // The order of these tests matters: key is checked before it is read, and the matrix is
        // computed only once everything else holds.
        const bool shadows = shadowFbo && key && key->castShadows && shadowMatrix(*key, lightViewProj);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Meshes are wound clockwise seen from outside; closed ones hide their
        // back faces, which the rasteriser then never has to bin or shade.
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        auto cull = [](bool twoSided) {
            if (twoSided)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
        };
        glDisable(GL_BLEND);
        if (shadows) {
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            glViewport(0, 0, options.shadowMapSize, options.shadowMapSize);
            // Clearing depth obeys the depth mask, so writes have to be on before the clear.
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
            // Pushes the stored depths slightly away from the light so that a surface does not
            // shadow itself through rounding. It is switched off after the pass, or the colour
            // pass would be shifted too.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.5f, 2.f);
            glUseProgram(shadow);
            glUniformMatrix4fv(shadowViewProj, 1, GL_FALSE, lightViewProj.m);
            // Transparent batches cast no shadow, whatever their key says, since only the opaque
            // list is walked.
            for (size_t i = 0; i < s.opaque.size(); ++i) {
                const MeshBatch& b = s.opaque[i];
                if (!b.key.castShadows) continue;
                cull(b.key.twoSided);
                const GpuMesh& gm = cache.mesh(b.mesh);
                bindInstances(gm, firsts[i]);
                glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr,
                                        static_cast<GLsizei>(b.instances.size()));
                ++st.shadowDrawCalls;
            }
            glDisable(GL_POLYGON_OFFSET_FILL);
            // The shadow pass replaced both the target and the viewport; the colour pass needs the
            // back buffer and the picture's rectangle again.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(picture.x, picture.y, width, height);
        }

        const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.f;
        const Mat4 viewProj = cam->projectionMatrix(aspect) * s.view;
        glUseProgram(lit);
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, viewProj.m);
        glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, lightViewProj.m);
        glUniform1i(u.hasShadow, shadows ? 1 : 0);
        // The two samplers differ in type, and GL rejects a draw when such samplers point at the
        // same unit, so each gets its own even when shadows are off.
        glUniform1i(u.texture, 0);
        glUniform1i(u.shadowMap, 1);
        const float texel = options.shadowMapSize > 0 ? 1.f / static_cast<float>(options.shadowMapSize) : 0.f;
        glUniform2f(u.shadowTexel, texel, texel);
        // Offset the shadow lookup along the normal by about a texel of the map's world size.
        float worldPerTexel = 0;
        if (shadows) {
            // The longest side of the casters' box stands in for the map's real width. A box 20
            // units long on a 1024 map gives 20 / 1024, about 0.02 units per texel, and a bias of
            // about 0.03.
            const Vec3 ext = s.castersMax - s.castersMin;
            worldPerTexel = std::max({ext.x, ext.y, ext.z}) * texel;
        }
        glUniform1f(u.normalBias, worldPerTexel * 1.5f);
        glUniform3f(u.cameraPosition, s.cameraPosition.x, s.cameraPosition.y, s.cameraPosition.z);
        const Color amb = RenderSettings::current().ambient;
        glUniform3f(u.ambient, amb.r, amb.g, amb.b);
        // The arrays are uploaded whole, with unused entries zero, and the counts tell the shader
        // where to stop. Lights beyond either limit are dropped in list order. A point light's
        // range travels in the fourth component of its position.
        float dirDir[shaders::kMaxDirectional * 3] = {}, dirCol[shaders::kMaxDirectional * 3] = {};
        float ptPos[shaders::kMaxPoint * 4] = {}, ptCol[shaders::kMaxPoint * 3] = {};
        int dirs = 0, points = 0;
        for (const auto& l : s.lights) {
            if (l.directional && dirs < shaders::kMaxDirectional) {
                std::memcpy(dirDir + dirs * 3, &l.direction, sizeof(float) * 3);
                const float c[3] = {l.color.r, l.color.g, l.color.b};
                std::memcpy(dirCol + dirs * 3, c, sizeof c);
                ++dirs;
            } else if (!l.directional && points < shaders::kMaxPoint) {
                const float p[4] = {l.position.x, l.position.y, l.position.z, l.range};
                std::memcpy(ptPos + points * 4, p, sizeof p);
                const float c[3] = {l.color.r, l.color.g, l.color.b};
                std::memcpy(ptCol + points * 3, c, sizeof c);
                ++points;
            }
        }
        glUniform1i(u.dirCount, dirs);
        glUniform3fv(u.dirDirection, shaders::kMaxDirectional, dirDir);
        glUniform3fv(u.dirColor, shaders::kMaxDirectional, dirCol);
        glUniform1i(u.pointCount, points);
        glUniform4fv(u.pointPosition, shaders::kMaxPoint, ptPos);
        glUniform3fv(u.pointColor, shaders::kMaxPoint, ptCol);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadows ? shadowTexture : 0);
        glActiveTexture(GL_TEXTURE0);

        // Counts across both lists in the order firsts was built, so the two loops have to stay in
        // step.
        size_t slot = 0;
        for (auto* list : {&s.opaque, &s.transparent}) {
            const bool transparent = list == &s.transparent;
            for (const auto& b : *list) {
                const size_t first = firsts[slot++];
                if (transparent) {
                    glEnable(GL_BLEND);
                    // Transparent surfaces are still tested against the opaque depth but do not
                    // write their own, so one cannot hide another drawn after it.
                    glDepthMask(GL_FALSE);
                    // Additive batches only brighten what is there. The others blend alpha with a
                    // source factor of one, so that covering an opaque pixel leaves it opaque:
                    // alpha 0.5 over 1 gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give
                    // 0.75.
                    if (b.key.shader == ShaderKind::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                } else {
                    glDisable(GL_BLEND);
                    glDepthMask(GL_TRUE);
                }
                cull(b.key.twoSided);
                glUniform1i(u.lit, b.key.shader == ShaderKind::Lit ? 1 : 0);
                glUniform1i(u.receiveShadows, b.key.receiveShadows ? 1 : 0);
                glUniform1f(u.metallic, b.key.metallic);
                glUniform1f(u.smoothness, b.key.smoothness);
                // The cache is asked first and the unit selected and bound afterwards, so a
                // binding changed during the lookup does no harm.
                const GLuint tex = cache.texture(b.texture);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, tex);
                const GpuMesh& gm = cache.mesh(b.mesh);
                bindInstances(gm, first);
                glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr,
                                        static_cast<GLsizei>(b.instances.size()));
                ++st.drawCalls3d;
                // Instances count separately: 36 indices drawn 10 times add 120 triangles. The
                // product is taken in 64 bits.
                st.triangles += static_cast<int64_t>(gm.indexCount / 3) * static_cast<int64_t>(b.instances.size());
            }
        }
        // Depth writes in particular have to come back on after a transparent batch, because a
        // depth clear does nothing while they are off.
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    // Draws the UI batches in list order with depth testing off, so later ones cover earlier ones
    // and the 3D picture.
    void drawUi(int width, int height, RenderStats& st) {
        UiDrawList& l = uiList;
        st.uiGraphics = l.graphics;
        st.uiVertices = static_cast<int>(l.vertices.size());
        if (l.batches.empty()) return;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glUseProgram(ui);
        // Maps UI units one to one to the picture's pixels, with the origin at the bottom left as
        // in GL's window coordinates. The scissor rectangles below rest on the same convention.
        const Mat4 proj = Mat4::ortho(0, static_cast<float>(width), 0, static_cast<float>(height), -1, 1);
        glUniformMatrix4fv(uiProjection, 1, GL_FALSE, proj.m);
        glUniform1i(uiTexture, 0);
        glBindVertexArray(uiVao);
        // Binding uiVao brought its element buffer back, but the array buffer is not part of that
        // state and has to be bound by hand before the upload.
        glBindBuffer(GL_ARRAY_BUFFER, uiVertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(l.vertices.size() * sizeof(UiDrawVertex)),
                     l.vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(l.indices.size() * sizeof(uint32_t)),
                     l.indices.data(), GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        // No batch has the value -1, so the first one drawn sets the uniform, and later ones do so
        // only when it changes.
        int grey = -1;
        for (const UiBatch& b : l.batches) {
            if (b.indexCount == 0) continue;
            if (b.clipped) {
                glEnable(GL_SCISSOR_TEST);
                // Rounds outwards so that partly covered pixels stay visible: a clip from 10.4 to
                // 15.6 becomes 10 to 16, six pixels wide. glScissor works in framebuffer
                // coordinates, hence the picture's offset, and rejects negative sizes, hence the
                // clamp to 0.
                const int x0 = static_cast<int>(std::floor(b.clip.x)), y0 = static_cast<int>(std::floor(b.clip.y));
                const int x1 = static_cast<int>(std::ceil(b.clip.x + b.clip.w));
                const int y1 = static_cast<int>(std::ceil(b.clip.y + b.clip.h));
                glScissor(picture.x + x0, picture.y + y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            if (b.shader == ShaderKind::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            const int g = b.shader == ShaderKind::UIGrey ? 1 : 0;
            if (g != grey) glUniform1i(uiGrey, grey = g);
            glBindTexture(GL_TEXTURE_2D, cache.texture(b.texture));
            // With an element buffer bound, the last argument is a byte offset into it: firstIndex
            // 6 becomes 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<size_t>(b.firstIndex) * sizeof(uint32_t)));
            ++st.drawCallsUi;
            st.triangles += b.indexCount / 3;
        }
        // A scissor left on would also limit later clears and draws.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }
};

Renderer::Renderer(RenderOptions options) : impl_(std::make_unique<Impl>(options)) {}
// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
Renderer::~Renderer() = default;

void Renderer::render(Scene& scene, int width, int height) { render(scene, {0, 0, width, height}, width, height); }

void Renderer::render(Scene& scene, Viewport picture, int framebufferWidth, int framebufferHeight) {
    // Reset before the size check, so a frame that is skipped reports zeros and not the previous
    // frame's numbers.
    stats_ = {};
    width_ = framebufferWidth;
    height_ = framebufferHeight;
    const int width = picture.width, height = picture.height;
    if (width <= 0 || height <= 0 || framebufferWidth <= 0 || framebufferHeight <= 0) return;
    impl_->cache.beginFrame();
    // The UI is laid out for the picture, not for the whole framebuffer, so the bars do not affect
    // its scale.
    applyCanvasScalers(scene, width, height);
    gatherScene(scene, impl_->sceneList);
    gatherUi(scene, impl_->uiList);
    // Images shown for the first time are read from their files three at once.
    std::vector<std::shared_ptr<Texture>>& wanted = impl_->texturesWanted;
    wanted.clear();
    for (const auto* list : {&impl_->sceneList.opaque, &impl_->sceneList.transparent})
        for (const MeshBatch& b : *list) wanted.push_back(b.texture);
    for (const UiBatch& b : impl_->uiList.batches) wanted.push_back(b.texture);
    impl_->cache.prepare(wanted);
    // Drops the shared pointers while keeping the storage, so this list does not hold textures
    // alive until the next frame.
    wanted.clear();
    impl_->cache.warm(TextureWarmer::take());

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear obeys the scissor and the depth mask, so leftovers from other drawing are undone
    // first.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const bool whole = picture == Viewport{0, 0, framebufferWidth, framebufferHeight};
    if (!whole) {
        // The bars beside the picture.
        glViewport(0, 0, framebufferWidth, framebufferHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The viewport does not limit glClear, only the scissor does. Without it the background
        // colour would cover the bars.
        glEnable(GL_SCISSOR_TEST);
        glScissor(picture.x, picture.y, width, height);
    }
    impl_->picture = picture;
    glViewport(picture.x, picture.y, width, height);
    // Without a camera the background is black and the 3D pass is skipped, but the UI is still
    // drawn.
    const Color bg = impl_->sceneList.camera ? impl_->sceneList.camera->background : Color{0, 0, 0, 1};
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Has to go off before the passes: the scissor applies to the shadow framebuffer as well and
    // would cut the map to the picture's rectangle.
    glDisable(GL_SCISSOR_TEST);
    if (impl_->sceneList.camera) impl_->drawScene(width, height, stats_);
    impl_->drawUi(width, height, stats_);
    stats_.drawCalls = stats_.drawCalls3d + stats_.shadowDrawCalls + stats_.drawCallsUi;
    impl_->cache.warmStep();
    // Counts only frames that were drawn; a call that returned early for an empty size does not
    // bring the sweep closer.
    if (++impl_->frames % kSweepEvery == 0) impl_->cache.sweep(kIdleFrames);
}

bool Renderer::screenshot(const std::string& path, std::string* error) {
    // Returns false so that each failing path can store its message and leave in one statement.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (width_ <= 0 || height_ <= 0) return fail("nothing has been drawn yet");
    // Widened before multiplying, so the byte count is not computed in int.
    std::vector<uint8_t> px(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are read without padding, which the size of px and the row arithmetic below assume.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows run from the bottom; PNG rows from the top. The picture is opaque.
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> flipped(px.size());
    // With a height of 3, output row 0 copies GL row 2, row 1 copies row 1 and row 2 copies row 0.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * row], &px[static_cast<size_t>(height_ - 1 - y) * row], row);
    // Alpha is every fourth byte, starting at 3. Blending can leave it below 255, which would make
    // parts of the PNG see-through.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    if (!stbi_write_png(path.c_str(), width_, height_, 4, flipped.data(), static_cast<int>(row)))
        return fail("cannot write " + path);
    return true;
}

void Renderer::finish() { glFinish(); }

std::string Renderer::deviceName() const {
    // glGetString returns null on an error, and a std::string must not be built from null.
    const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return s ? s : "";
}

}  // namespace platform
