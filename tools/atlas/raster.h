#pragma once
// SVG to straight-alpha RGBA with librsvg, at a scale of the SVG's own size.
#include <string>

#include "tools/common/image.h"

namespace tools {

struct Raster {
    Image image;
    double designW = 0, designH = 0;  // the SVG's width and height (design units)
};

Raster rasteriseSvg(const std::string& svg, double scale, const std::string& where);

}  // namespace tools
