#include "platform/arrow_raster.h"

#include <cmath>

namespace pintaluz {
namespace {

bool near(const LineShape& l) {
    return std::fabs(l.x1) < kArrowFar && std::fabs(l.y1) < kArrowFar && std::fabs(l.x2) < kArrowFar &&
           std::fabs(l.y2) < kArrowFar;
}

}  // namespace

ArrowOverlay::ArrowOverlay(int width, int height, int scale)
    : scale_(scale < 1 ? 1 : scale), width_(width), height_(height), image_(width * scale_, height * scale_, 0) {}

void ArrowOverlay::clear(const PixelRect& r) {
    for (int y = r.y0; y < r.y1; ++y) {
        std::uint32_t* row = image_.row(y);
        for (int x = r.x0; x < r.x1; ++x) row[x] = 0;
    }
}

void ArrowOverlay::lay(const LineShape& l) {
    const bool dotted = l.style == LineStyle::Dotted;
    if (!dotted && scale_ == 1) {
        bounds_.unite(drawLine(image_.view(), l.x1, l.y1, l.x2, l.y2, l.color.word(), 1, DrawMode::Copy));
        return;
    }
    // A canvas-sized scratch, made only when a line needs it.
    if (line_.isNull()) line_ = PixelImage(width_, height_, 0);
    const PixelRect r = drawLine(line_.view(), l.x1, l.y1, l.x2, l.y2, l.color.word(), 1, DrawMode::Copy);
    if (r.empty()) return;
    // The walk advances by exactly one along the longer direction at each
    // step, so even coordinates there are every other pixel.
    const bool alongX = std::fabs(l.x2 - l.x1) >= std::fabs(l.y2 - l.y1);
    const int s = scale_;
    for (int y = r.y0; y < r.y1; ++y) {
        std::uint32_t* src = line_.row(y);
        for (int x = r.x0; x < r.x1; ++x) {
            const std::uint32_t w = src[x];
            if (!w) continue;
            src[x] = 0;
            if (dotted && ((alongX ? x : y) & 1) != 0) continue;
            for (int by = 0; by < s; ++by) {
                std::uint32_t* dst = image_.row(y * s + by) + std::size_t(x) * s;
                for (int bx = 0; bx < s; ++bx) dst[bx] = w;
            }
        }
    }
    bounds_.unite(PixelRect{r.x0 * s, r.y0 * s, r.x1 * s, r.y1 * s});
}

PixelRect ArrowOverlay::draw(const std::array<LineShape, 5>& shapes) {
    clear(bounds_);
    bounds_ = {};
    for (std::size_t i = 1; i < shapes.size(); ++i)
        if (shapes[i].visible && near(shapes[i])) lay(shapes[i]);
    return bounds_;
}

}  // namespace pintaluz
