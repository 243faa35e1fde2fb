#pragma once
// The canvas's line raster: plain integer work over a 32-bit pixel buffer.
// Shared by the window's canvas and the headless one, so both draw the very
// same pixels. No Qt here.

#include <cstdint>

namespace pintaluz {

// Raster operations of the pen, numbered as the GDI ROP2 codes they stand for.
enum class DrawMode : int { Copy = 13, Nop = 11, Invert = 6 };

// Pixels are 0xffRRGGBB words (QImage::Format_RGB32), rows `stride` words apart.
struct PixelView {
    std::uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// Half-open pixel rectangle [x0, x1) x [y0, y1); empty when x0 >= x1 or y0 >= y1.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    // Inline: the canvas unites one rectangle per line it draws.
    void unite(const PixelRect& o) {
        if (o.empty()) return;
        if (empty()) {
            *this = o;
            return;
        }
        x0 = o.x0 < x0 ? o.x0 : x0;
        y0 = o.y0 < y0 ? o.y0 : y0;
        x1 = o.x1 > x1 ? o.x1 : x1;
        y1 = o.y1 > y1 ? o.y1 : y1;
    }
};

// Draws one line from (x1, y1) to (x2, y2), canvas pixels as floats (any
// finite value, however far outside the buffer). Returns the rectangle of
// pixels it may have changed, clipped to the buffer.
//
// The end points are rounded to the nearest pixel, halves to even. Width 1
// (or less) is a Bresenham walk from the first pixel up to, not including,
// the last, so that consecutive moves never touch their shared pixel twice.
// Wider pens cover the pixels whose centre lies within width/2 of the segment
// (round ends), one span per row, so that each pixel is touched once; an even
// width sits half a pixel up and left of the pixel centres, keeping a
// horizontal or vertical stroke exactly `penWidth` pixels across. A line whose
// rounded end points coincide draws nothing. Copy writes rgb with alpha
// 0xff, Invert flips R, G and B, Nop changes nothing and returns an empty
// rectangle. Buffers are taken to be under 2^29 pixels a side.
PixelRect drawLine(const PixelView& view, float x1, float y1, float x2, float y2,
                   std::uint32_t rgb, int penWidth, DrawMode mode);

namespace detail {
// drawLine without its shortcuts for lines wholly on the buffer: the clipped
// walk for every thin line. The same pixels and rectangle by contract; open
// for the tests that hold the two to it.
PixelRect drawLineGeneral(const PixelView& view, float x1, float y1, float x2, float y2,
                          std::uint32_t rgb, int penWidth, DrawMode mode);
}  // namespace detail

}  // namespace pintaluz
