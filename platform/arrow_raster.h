#pragma once
// The turtle's arrow as pixels, the same in every shell: drawn over the
// canvas, never into it, in an overlay the shell lays on the canvas's image.

#include <array>
#include <cstdint>

#include "platform/host.h"
#include "platform/pixel_image.h"
#include "platform/raster.h"

namespace pintaluz {

// An arrow line with an end point this far off the canvas is not drawn (nor
// one with a value that is not a number): it cannot show, and the raster's
// numbers stay small.
inline constexpr float kArrowFar = 1e6f;

// The overlay: transparent words (0) but for the arrow's 0xffRRGGBB pixels.
// Each canvas pixel is a block of scale x scale overlay pixels, so that the
// arrow, shown as the canvas is, has the drawing's thickness.
class ArrowOverlay {
public:
    // Canvas pixels; scale is clamped to at least 1.
    ArrowOverlay(int width, int height, int scale = 1);

    // Draws lines 1 to 4 of the arrow (line 0 is the hidden pivot), those
    // visible, in place of what was drawn before. Solid lines are the canvas's
    // one-pixel lines; dotted ones keep every other of those pixels along the
    // line's longer direction, those at even coordinates. Returns where the
    // arrow now is, in overlay pixels.
    PixelRect draw(const std::array<LineShape, 5>& shapes);

    const PixelImage& image() const { return image_; }
    // Where the last draw put the arrow, in overlay pixels (empty: nowhere).
    PixelRect bounds() const { return bounds_; }
    int scale() const { return scale_; }

private:
    void clear(const PixelRect& r);
    void lay(const LineShape& l);

    int scale_;
    int width_, height_;  // canvas pixels
    PixelImage image_;
    // One line at a time, in canvas pixels, left all zero: for dotted lines
    // and for scales above 1; made the first time one comes.
    PixelImage line_;
    PixelRect bounds_;
};

}  // namespace pintaluz
