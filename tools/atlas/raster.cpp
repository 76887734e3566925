/*
 * Parses SVG text with librsvg, draws it with cairo into a bitmap of the SVG's own pixel size
 * times the scale, and divides each premultiplied pixel back to straight alpha. The unscaled size
 * is returned beside the image. The library objects are plain C handles released by hand, so a new
 * early exit has to free those that exist at that point.
 */
#include "tools/atlas/raster.h"

#include <cmath>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "tools/common/files.h"

namespace tools {

Raster rasteriseSvg(const std::string& svg, double scale, const std::string& where) {
    GError* err = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err);
    if (!h) {
        const std::string msg = err ? err->message : "unknown error";
        if (err) g_error_free(err);
        throw ToolError(where + ": not a valid SVG: " + msg);
    }
    gdouble w = 0, hgt = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &hgt) || w <= 0 || hgt <= 0) {
        g_object_unref(h);
        throw ToolError(where + ": the SVG needs a width and a height in pixels");
    }
    Raster r;
    r.designW = w;
    r.designH = hgt;
    // Rounded to whole pixels: 33.3 units at scale 2 give 67. The viewport uses the rounded size
    // too.
    const int pw = static_cast<int>(std::lround(w * scale)), ph = static_cast<int>(std::lround(hgt * scale));
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(surf);
    const RsvgRectangle viewport{0, 0, static_cast<double>(pw), static_cast<double>(ph)};
    const gboolean ok = rsvg_handle_render_document(h, cr, &viewport, &err);
    cairo_destroy(cr);
    g_object_unref(h);
    if (!ok) {
        const std::string msg = err ? err->message : "unknown error";
        if (err) g_error_free(err);
        cairo_surface_destroy(surf);
        throw ToolError(where + ": cannot be drawn: " + msg);
    }
    // Drawing still pending in cairo has to reach the memory before it is read directly.
    cairo_surface_flush(surf);
    r.image = Image(pw, ph);
    const unsigned char* data = cairo_image_surface_get_data(surf);
    // Rows may be padded, so they are found by the stride rather than pw * 4.
    const int stride = cairo_image_surface_get_stride(surf);
    for (int y = 0; y < ph; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < pw; ++x) {
            // Cairo keeps premultiplied ARGB in native byte order.
            const uint32_t p = row[x];
            const unsigned a = p >> 24, rr = (p >> 16) & 0xFF, gg = (p >> 8) & 0xFF, bb = p & 0xFF;
            uint8_t* q = r.image.at(x, y);
            q[3] = static_cast<uint8_t>(a);
            // Alpha 0 would divide by zero; such a pixel keeps the zero colour of a new Image.
            if (a) {
                // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) /
                // 128 = 128.
                q[0] = static_cast<uint8_t>(std::min(255u, (rr * 255 + a / 2) / a));
                q[1] = static_cast<uint8_t>(std::min(255u, (gg * 255 + a / 2) / a));
                q[2] = static_cast<uint8_t>(std::min(255u, (bb * 255 + a / 2) / a));
            }
        }
    }
    cairo_surface_destroy(surf);
    return r;
}

}  // namespace tools
