/*
 * Turns an image's rectangle and sprite into triangles for the UI mesh. The node's rectangle is
 * first fitted to the sprite's aspect if asked, then the drawing type decides between a full quad,
 * up to nine slices, a cropped quad or a fan of triangles. Texture coordinates are cut along with
 * the geometry, so a partial fill crops the picture instead of squeezing it.
 */
#include "platform/scene/image.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/node.h"

namespace platform {
namespace {

void addSliced(UiMesh& mesh, const Rect& r, const Sprite& s, Color c) {
    float u0, v0, u1, v1;
    s.uv(u0, v0, u1, v1);
    // A missing texture or a zero size counts as 1, which keeps the divisions below defined.
    const float tw = s.texture && s.texture->width ? static_cast<float>(s.texture->width) : 1.f;
    const float th = s.texture && s.texture->height ? static_cast<float>(s.texture->height) : 1.f;
    // Borders are texture pixels; on the canvas they take the sprite's pixels-per-unit
    // size, and shrink proportionally when the rectangle is smaller than both.
    const float unit = s.pixelsPerUnit > 0 ? 100.f / s.pixelsPerUnit : 1.f;
    float l = s.border[0] * unit, b = s.border[1] * unit, rt = s.border[2] * unit, t = s.border[3] * unit;
    // Borders of 30 and 30 in a width of 40 give 40/60, so each side takes 20 and nothing is left
    // for the middle column. Without borders the factor stays 1 and no division by zero occurs.
    const float kx = l + rt > r.w && l + rt > 0 ? r.w / (l + rt) : 1.f;
    const float ky = b + t > r.h && b + t > 0 ? r.h / (b + t) : 1.f;
    const float xs[4] = {r.x, r.x + l * kx, r.x + r.w - rt * kx, r.x + r.w};
    const float ys[4] = {r.y, r.y + b * ky, r.y + r.h - t * ky, r.y + r.h};
    // Texture cuts use the unscaled border pixels, so squeezed corners still show their whole
    // border art.
    const float us[4] = {u0, u0 + s.border[0] / tw, u1 - s.border[2] / tw, u1};
    const float vs[4] = {v1, v1 - s.border[1] / th, v0 + s.border[3] / th, v0};  // v grows downwards
    for (int iy = 0; iy < 3; ++iy)
        for (int ix = 0; ix < 3; ++ix) {
            if (xs[ix + 1] <= xs[ix] || ys[iy + 1] <= ys[iy]) continue;
            mesh.addQuad({{xs[ix], ys[iy]}, {us[ix], vs[iy]}, c}, {{xs[ix], ys[iy + 1]}, {us[ix], vs[iy + 1]}, c},
                         {{xs[ix + 1], ys[iy + 1]}, {us[ix + 1], vs[iy + 1]}, c},
                         {{xs[ix + 1], ys[iy]}, {us[ix + 1], vs[iy]}, c});
        }
}

// A point on the rectangle's border at an angle measured from the fill origin.
void addRadial(UiMesh& mesh, const Rect& r, float u0, float v0, float u1, float v1, const Image& img, Color c) {
    const float amount = std::clamp(img.fillAmount, 0.f, 1.f);
    if (amount <= 0) return;
    const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
    const float cu = (u0 + u1) * 0.5f, cv = (v0 + v1) * 0.5f;
    // Start angle: bottom = -90°, right = 0°, top = 90°, left = 180° (counter-clockwise positive).
    static const float starts[4] = {-90.f, 0.f, 90.f, 180.f};
    const float start = starts[std::clamp(img.fillOrigin, 0, 3)] * 0.017453292f;
    const float dir = img.fillClockwise ? -1.f : 1.f;
    // A full circle takes 64 triangles and a quarter 16, so a step spans at most 5.625 degrees.
    const int segments = std::max(1, static_cast<int>(std::ceil(amount * 64)));
    auto at = [&](float a) {
        // Project the direction onto the rectangle's border (square-ish fill like a clock wipe).
        const float dx = std::cos(a), dy = std::sin(a);
        // Dividing by the larger component lands on the edge of a square: at 45 degrees both are
        // about 0.707, k is about 1.414 and the point is the corner (0.5, 0.5).
        const float k = 1.f / std::max(std::fabs(dx), std::fabs(dy));
        const float px = dx * k * 0.5f, py = dy * k * 0.5f;  // in [-0.5, 0.5]
        return UiVertex{{cx + px * r.w, cy + py * r.h}, {cu + px * (u1 - u0), cv - py * (v1 - v0)}, c};
    };
    const UiVertex centre{{cx, cy}, {cu, cv}, c};
    for (int i = 0; i < segments; ++i) {
        const float a0 = start + dir * (amount * 6.2831855f) * static_cast<float>(i) / segments;
        const float a1 = start + dir * (amount * 6.2831855f) * static_cast<float>(i + 1) / segments;
        const UiVertex p0 = at(a0), p1 = at(a1);
        const auto base = static_cast<uint32_t>(mesh.vertices.size());
        mesh.vertices.insert(mesh.vertices.end(), {centre, p0, p1});
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
    }
}

}  // namespace

void Image::populateMesh(UiMesh& mesh) const {
    if (!node()) return;
    Rect r = node()->rect();
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (sprite) sprite->uv(u0, v0, u1, v1);
    if (preserveAspect && sprite && sprite->rect.w > 0 && sprite->rect.h > 0) {
        const float aspect = sprite->rect.w / sprite->rect.h;
        // A 200 by 100 rectangle with a square sprite becomes 100 wide and moves 50 right, which
        // keeps it centred.
        if (r.w / r.h > aspect) {
            const float w = r.h * aspect;
            r.x += (r.w - w) * 0.5f;
            r.w = w;
        } else {
            const float h = r.w / aspect;
            r.y += (r.h - h) * 0.5f;
            r.h = h;
        }
    }
    switch (type) {
        case Type::Simple:
            mesh.addRect(r, u0, v0, u1, v1, color);
            break;
        case Type::Sliced:
            if (sprite) addSliced(mesh, r, *sprite, color);
            else mesh.addRect(r, u0, v0, u1, v1, color);
            break;
        case Type::Filled: {
            const float a = std::clamp(fillAmount, 0.f, 1.f);
            if (a <= 0) break;
            if (fillMethod == FillMethod::Radial360) {
                addRadial(mesh, r, u0, v0, u1, v1, *this, color);
            } else if (fillMethod == FillMethod::Horizontal) {
                Rect f = r;
                f.w = r.w * a;
                // A quarter fill of a 200 wide rectangle is 50 wide and takes the first quarter of
                // u; from the right it starts 150 in and takes the last quarter.
                float fu0 = u0, fu1 = u0 + (u1 - u0) * a;
                if (fillOrigin == 1) {
                    f.x = r.x + r.w - f.w;
                    fu0 = u1 - (u1 - u0) * a;
                    fu1 = u1;
                }
                mesh.addRect(f, fu0, v0, fu1, v1, color);
            } else {
                Rect f = r;
                f.h = r.h * a;
                // v1 is the bottom edge, so a quarter fill over v from 0 to 1 takes 0.75 to 1.
                float fv0 = v1 - (v1 - v0) * a, fv1 = v1;  // from the bottom
                if (fillOrigin == 1) {
                    f.y = r.y + r.h - f.h;
                    fv0 = v0;
                    fv1 = v0 + (v1 - v0) * a;
                }
                mesh.addRect(f, u0, fv0, u1, fv1, color);
            }
            break;
        }
    }
}

void Image::setNativeSize() {
    // Goes through setSize so that stretched anchors are compensated for.
    if (sprite && node()) node()->setSize(sprite->nativeSize());
}

}  // namespace platform
