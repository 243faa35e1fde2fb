#include "platform/arrow_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace pintaluz {
namespace {

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

LineShape solid(float x1, float y1, float x2, float y2, Rgb c = kRed) {
    return LineShape{x1, y1, x2, y2, true, c, LineStyle::Solid};
}
LineShape dotted(float x1, float y1, float x2, float y2, Rgb c = kRed) {
    return LineShape{x1, y1, x2, y2, true, c, LineStyle::Dotted};
}

// '#' solid red, 'o' blue, '.' transparent, one text line per row.
std::string art(const PixelImage& im) {
    std::string s;
    for (int y = 0; y < im.height(); ++y) {
        for (int x = 0; x < im.width(); ++x) {
            const std::uint32_t w = im.pixel(x, y);
            s += w == 0 ? '.' : w == kRed.word() ? '#' : w == kBlue.word() ? 'o' : '?';
        }
        s += '\n';
    }
    return s;
}

// The canvas's own line, for comparison.
PixelImage canvasLine(int w, int h, const LineShape& l) {
    PixelImage im(w, h, 0);
    drawLine(im.view(), l.x1, l.y1, l.x2, l.y2, l.color.word(), 1, DrawMode::Copy);
    return im;
}

// The smallest rectangle holding every drawn pixel.
PixelRect drawnBounds(const PixelImage& im) {
    PixelRect r;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            if (im.pixel(x, y)) r.unite(PixelRect{x, y, x + 1, y + 1});
    return r;
}

bool inside(const PixelRect& inner, const PixelRect& outer) {
    return inner.empty() || (outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && inner.x1 <= outer.x1 &&
                             inner.y1 <= outer.y1);
}

// Lines across every direction, on, partly off and across the overlay's edges.
const LineShape kLines[] = {
    solid(2, 3, 17, 3),   solid(17, 5, 2, 5),     solid(4, 1, 4, 12),    solid(6, 12, 6, 1),
    solid(1, 1, 12, 12),  solid(12, 1, 1, 12),    solid(3, 2, 18, 9),    solid(2, 11, 7, 0.5f),
    solid(-5, 4, 25, 8),  solid(10.5f, -3, 9.5f, 20), solid(3.4f, 6.6f, 15.5f, 2.5f), solid(8, 8, 8.2f, 8.3f),
};

TEST(ArrowOverlay, SolidLinesAreTheCanvasLines) {
    for (const LineShape& l : kLines) {
        ArrowOverlay o(20, 14);
        const PixelRect r = o.draw({LineShape{}, l});
        const PixelImage expected = canvasLine(20, 14, l);
        EXPECT_EQ(art(o.image()), art(expected)) << l.x1 << "," << l.y1 << " -> " << l.x2 << "," << l.y2;
        EXPECT_TRUE(inside(drawnBounds(o.image()), r));
    }
}

TEST(ArrowOverlay, DottedLinesKeepEveryOtherPixelAlongTheLongerDirection) {
    for (LineShape l : kLines) {
        l.style = LineStyle::Dotted;
        ArrowOverlay o(20, 14);
        o.draw({LineShape{}, l});
        const PixelImage line = canvasLine(20, 14, l);
        const bool alongX = std::fabs(l.x2 - l.x1) >= std::fabs(l.y2 - l.y1);
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool kept = line.pixel(x, y) != 0 && ((alongX ? x : y) % 2) == 0;
                EXPECT_EQ(o.image().pixel(x, y), kept ? kRed.word() : 0u)
                    << "pixel " << x << "," << y << " of " << l.x1 << "," << l.y1 << " -> " << l.x2 << "," << l.y2;
            }
    }
}

// A small arrow as the window and the page have drawn it: the dots' phase
// follows the canvas's coordinates, not the line's start.
TEST(ArrowOverlay, ASmallArrow) {
    ArrowOverlay o(12, 9);
    o.draw({solid(0, 0, 11, 8),  // the pivot: never drawn
            solid(1, 7, 6, 1), solid(6, 1, 11, 7), dotted(11, 7, 1, 7, kBlue), dotted(5, 8, 5, 2, kBlue)});
    EXPECT_EQ(art(o.image()),
              "............\n"
              "......#.....\n"
              ".....#.#....\n"
              "....#...#...\n"
              "....#o...#..\n"
              "...#.....#..\n"
              "..#..o....#.\n"
              ".#o.o.o.o.o.\n"
              ".....o......\n");
}

TEST(ArrowOverlay, DrawsOnlyVisibleNearLines) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const LineShape hidden{2, 2, 10, 2, false, kRed, LineStyle::Solid};
    const struct {
        const char* what;
        LineShape line;
    } cases[] = {
        {"hidden", hidden},
        {"an end far off", solid(2, 4, kArrowFar, 4)},
        {"far off to the left", solid(-kArrowFar, 4, 3, 4)},
        {"far off below", solid(3, 4, 3, kArrowFar * 4)},
        {"not a number", solid(2, nan, 10, 4)},
        {"infinite", solid(2, 4, 10, -inf)},
    };
    for (const auto& c : cases) {
        ArrowOverlay o(12, 8);
        // The line under test beside one that shows: only the second is drawn.
        const PixelRect r = o.draw({LineShape{}, c.line, solid(1, 6, 11, 6, kBlue)});
        EXPECT_EQ(art(o.image()),
                  "............\n"
                  "............\n"
                  "............\n"
                  "............\n"
                  "............\n"
                  "............\n"
                  ".oooooooooo.\n"
                  "............\n")
            << c.what;
        EXPECT_FALSE(r.empty()) << c.what;
    }
    // Just inside the limit, the line is drawn clipped.
    ArrowOverlay o(12, 8);
    o.draw({LineShape{}, solid(2, 4, std::nextafter(kArrowFar, 0.0f), 4)});
    EXPECT_EQ(o.image().pixel(11, 4), kRed.word());
}

TEST(ArrowOverlay, ADrawReplacesTheLastOne) {
    ArrowOverlay o(20, 14);
    EXPECT_TRUE(o.draw({LineShape{}, solid(1, 1, 12, 12), dotted(2, 10, 18, 10)}).x1 > 0);
    const PixelRect r = o.draw({LineShape{}, solid(15, 2, 15, 9, kBlue)});
    ArrowOverlay fresh(20, 14);
    EXPECT_EQ(art(o.image()), art((fresh.draw({LineShape{}, solid(15, 2, 15, 9, kBlue)}), fresh.image())));
    EXPECT_EQ(r.x0, 15);
    EXPECT_EQ(r.x1, 16);
    EXPECT_EQ(o.bounds().y0, r.y0);
    // Nothing visible: nothing left, nowhere.
    EXPECT_TRUE(o.draw({}).empty());
    EXPECT_EQ(drawnBounds(o.image()).empty(), true);
}

TEST(ArrowOverlay, EachCanvasPixelIsABlockAtTheScale) {
    const std::array<LineShape, 5> arrow{LineShape{}, solid(1, 7, 6, 1), dotted(11, 7, 1, 7, kBlue),
                                         solid(-3, 2, 30, 5), dotted(4, 0.4f, 4, 30)};
    ArrowOverlay one(12, 9);
    const PixelRect r1 = one.draw(arrow);
    for (int scale : {2, 3}) {
        ArrowOverlay o(12, 9, scale);
        EXPECT_EQ(o.scale(), scale);
        ASSERT_EQ(o.image().width(), 12 * scale);
        ASSERT_EQ(o.image().height(), 9 * scale);
        const PixelRect r = o.draw(arrow);
        EXPECT_EQ(r.x0, r1.x0 * scale);
        EXPECT_EQ(r.y0, r1.y0 * scale);
        EXPECT_EQ(r.x1, r1.x1 * scale);
        EXPECT_EQ(r.y1, r1.y1 * scale);
        for (int y = 0; y < o.image().height(); ++y)
            for (int x = 0; x < o.image().width(); ++x)
                ASSERT_EQ(o.image().pixel(x, y), one.image().pixel(x / scale, y / scale))
                    << "scale " << scale << " pixel " << x << "," << y;
    }
    EXPECT_EQ(ArrowOverlay(12, 9, 0).scale(), 1);
}

}  // namespace
}  // namespace pintaluz
