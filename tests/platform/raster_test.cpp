#include "platform/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace pintaluz {
namespace {

using i64 = std::int64_t;

constexpr std::uint32_t kPaper = 0xffe0e0e0u;
constexpr std::uint32_t kInk = 0x00123456u;  // no alpha: Copy must add it
constexpr std::uint32_t kInkWord = 0xff123456u;
constexpr std::uint32_t kGuard = 0x5a5a5a5au;
// The bits Invert flips. The alpha byte is left out, so 0xffe0e0e0 becomes 0xff1f1f1f and an
// inverted pixel stays opaque.
constexpr std::uint32_t kFlip = 0x00ffffffu;
// Just under the largest float, about 3.4028e38. The distance from -kFar to kFar is beyond float
// and would become infinity there, so a clip that subtracts in float fails.
constexpr float kFar = 3.4e38f;

struct Line {
    float x1, y1, x2, y2;
};

std::string describe(const Line& l, int width = 1) {
    std::ostringstream s;
    s << "(" << l.x1 << ", " << l.y1 << ") -> (" << l.x2 << ", " << l.y2 << ") width " << width;
    return s.str();
}

// A pixel buffer with guard words after each row, so that a wrong stride or a
// span running past the row shows.
class Canvas {
public:
    // The buffer starts out as guards throughout, and the loop then fills just the pixels. With w
    // = 4 the stride is 7 and words 4 to 6 of a row stay guards.
    Canvas(int w, int h, std::uint32_t fill = kPaper)
        : w_(w), h_(h), stride_(w + 3), px_(static_cast<std::size_t>(stride_) * h, kGuard) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) set(x, y, fill);
    }

    // Every pixel different, so that a pixel written where another belongs shows.
    static Canvas patterned(int w, int h) {
        Canvas c(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                c.set(x, y, 0xff000000u | static_cast<std::uint32_t>((x * 0x010307 + y * 0x0b0d11) & 0xffffff));
        return c;
    }

    int width() const { return w_; }
    int height() const { return h_; }
    PixelView view() { return PixelView{px_.data(), w_, h_, stride_}; }
    std::uint32_t at(int x, int y) const { return px_[static_cast<std::size_t>(y) * stride_ + x]; }
    void set(int x, int y, std::uint32_t v) { px_[static_cast<std::size_t>(y) * stride_ + x] = v; }
    bool operator==(const Canvas& o) const { return w_ == o.w_ && h_ == o.h_ && px_ == o.px_; }

    bool guardsIntact() const {
        for (int y = 0; y < h_; ++y)
            for (int x = w_; x < stride_; ++x)
                if (px_[static_cast<std::size_t>(y) * stride_ + x] != kGuard) return false;
        return true;
    }

    // '#' for every pixel that is not `paper`, one text line per row.
    std::string art(std::uint32_t paper = kPaper) const {
        // Inverted and copied pixels both become '#', so the art tells where a line went and not
        // how it was drawn.
        std::string s;
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) s += at(x, y) == paper ? '.' : '#';
            s += '\n';
        }
        return s;
    }

    // Both canvases must have the same size. A pixel written with the value it already had is not
    // found, so ink drawn over the same ink does not count as a change.
    std::set<std::pair<int, int>> changedFrom(const Canvas& before) const {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                if (at(x, y) != before.at(x, y)) out.insert({x, y});
        return out;
    }

private:
    // px_ is sized from stride_, so stride_ has to stay declared before it.
    int w_, h_, stride_;
    std::vector<std::uint32_t> px_;
};

// Art is written starting on the line after the opening quote.
std::string art(const char* text) { return text[0] == '\n' ? text + 1 : text; }

// Draws and checks what holds for every line: the returned rectangle lies in
// the buffer and holds every changed pixel, and nothing outside the rows is
// written.
PixelRect drawChecked(Canvas& c, const Line& l, int width, DrawMode mode, std::uint32_t rgb = kInk) {
    // The checks use EXPECT, so a failure is reported and the caller's own checks still run. The
    // rectangle may be larger than the change; the caller tests its exact size where that matters.
    const Canvas before = c;
    const PixelRect r = drawLine(c.view(), l.x1, l.y1, l.x2, l.y2, rgb, width, mode);
    EXPECT_TRUE(c.guardsIntact()) << describe(l, width);
    const auto changed = c.changedFrom(before);
    // An empty rectangle may have odd corners, so its bounds are not tested. If pixels changed all
    // the same, the loop below fails, since no pixel lies inside an empty one.
    if (!r.empty()) {
        EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= c.width() && r.y1 <= c.height())
            << describe(l, width) << " rect " << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1;
    }
    for (const auto& [x, y] : changed) {
        EXPECT_TRUE(x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1)
            << describe(l, width) << ": pixel " << x << "," << y << " changed outside rect "
            << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1;
    }
    return r;
}

// ---------------------------------------------------------------------------

TEST(RasterRect, UniteIgnoresEmptyRects) {
    // Rectangles are half open: x1 and y1 are the first column and row outside, and one with x1 <=
    // x0 or y1 <= y0 is empty. A plain minimum and maximum would let empty ones stretch the
    // result: {2, 3, 5, 7} with {100, -50, 100, 90} would give {2, -50, 100, 90}.
    struct Case {
        const char* name;
        PixelRect a, b, want;
        bool wantEmpty;
    };
    const Case cases[] = {
        {"both empty", {}, {}, {}, true},
        {"empty takes the other", {}, {2, 3, 5, 7}, {2, 3, 5, 7}, false},
        {"other empty changes nothing", {2, 3, 5, 7}, {}, {2, 3, 5, 7}, false},
        {"an empty rect far away adds nothing", {2, 3, 5, 7}, {100, -50, 100, 90}, {2, 3, 5, 7}, false},
        {"inverted rect is empty", {2, 3, 5, 7}, {9, 9, 1, 1}, {2, 3, 5, 7}, false},
        {"empty this with odd corners", {50, 50, 0, 0}, {1, 1, 2, 2}, {1, 1, 2, 2}, false},
        {"overlapping", {0, 0, 4, 4}, {2, 1, 6, 3}, {0, 0, 6, 4}, false},
        {"disjoint", {0, 0, 1, 1}, {8, 9, 10, 12}, {0, 0, 10, 12}, false},
        {"contained", {0, 0, 10, 10}, {2, 2, 3, 3}, {0, 0, 10, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelRect r = c.a;
        r.unite(c.b);
        EXPECT_EQ(r.empty(), c.wantEmpty);
        if (!c.wantEmpty) {
            EXPECT_EQ(r.x0, c.want.x0);
            EXPECT_EQ(r.y0, c.want.y0);
            EXPECT_EQ(r.x1, c.want.x1);
            EXPECT_EQ(r.y1, c.want.y1);
        }
    }
}

// ---------------------------------------------------------------------------
// Width 1

TEST(RasterThin, PixelSetsOfSmallLines) {
    // Direction matters: "right" covers columns 1 to 5 and "left", the same line reversed, columns
    // 2 to 6. In "long shallow", from (0, 0) to (7, 3), the row at column x is 3x/7 rounded: 0,
    // 0.43, 0.86, 1.29, 1.71, 2.14 and 2.57 give rows 0, 0, 1, 1, 2, 2 and 3, and column 7 is the
    // end left out.
    struct Case {
        const char* name;
        Line line;
        const char* want;
    };
    // Each line starts at its first pixel and stops one pixel short of its end.
    const Case cases[] = {
        {"right", {1, 2, 6, 2}, R"(
.......
.......
.#####.
.......
.......
.......
.......
)"},
        {"left", {6, 2, 1, 2}, R"(
.......
.......
..#####
.......
.......
.......
.......
)"},
        {"down", {4, 0, 4, 5}, R"(
....#..
....#..
....#..
....#..
....#..
.......
.......
)"},
        {"up", {4, 5, 4, 0}, R"(
.......
....#..
....#..
....#..
....#..
....#..
.......
)"},
        {"diagonal down right", {0, 0, 6, 6}, R"(
#......
.#.....
..#....
...#...
....#..
.....#.
.......
)"},
        {"diagonal up left", {6, 6, 0, 0}, R"(
.......
.#.....
..#....
...#...
....#..
.....#.
......#
)"},
        {"diagonal down left", {6, 0, 1, 5}, R"(
......#
.....#.
....#..
...#...
..#....
.......
.......
)"},
        {"one step", {3, 3, 4, 3}, R"(
.......
.......
.......
...#...
.......
.......
.......
)"},
        {"one diagonal step", {3, 3, 2, 2}, R"(
.......
.......
.......
...#...
.......
.......
.......
)"},
        // The eight octants around (3, 3), each two thirds steep or shallow.
        {"octant right-down shallow", {3, 3, 6, 5}, R"(
.......
.......
.......
...#...
....##.
.......
.......
)"},
        {"octant right-down steep", {3, 3, 5, 6}, R"(
.......
.......
.......
...#...
....#..
....#..
.......
)"},
        {"octant left-down steep", {3, 3, 1, 6}, R"(
.......
.......
.......
...#...
..#....
..#....
.......
)"},
        {"octant left-down shallow", {3, 3, 0, 5}, R"(
.......
.......
.......
...#...
.##....
.......
.......
)"},
        {"octant left-up shallow", {3, 3, 0, 1}, R"(
.......
.......
.##....
...#...
.......
.......
.......
)"},
        {"octant left-up steep", {3, 3, 1, 0}, R"(
.......
..#....
..#....
...#...
.......
.......
.......
)"},
        {"octant right-up steep", {3, 3, 5, 0}, R"(
.......
....#..
....#..
...#...
.......
.......
.......
)"},
        {"octant right-up shallow", {3, 3, 6, 1}, R"(
.......
.......
....##.
...#...
.......
.......
.......
)"},
        {"long shallow", {0, 0, 7, 3}, R"(
##.....
..##...
....##.
......#
.......
.......
.......
)"},
        {"long steep", {6, 0, 4, 6}, R"(
......#
......#
.....#.
.....#.
.....#.
....#..
.......
)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(7, 7);
        drawChecked(canvas, c.line, 1, DrawMode::Copy);
        EXPECT_EQ(canvas.art(), art(c.want)) << describe(c.line);
    }
}

// Every pixel of a walk is within half a pixel of the ideal line along the
// minor axis, one pixel per major step, from the first point up to the last
// one left out.
TEST(RasterThin, WalkFollowsTheIdealLine) {
    // The gaps grow from 1 to 6, so the pairs give many slopes in all octants, as well as axis
    // lines and points. They all fit the 24 by 24 canvas, so clipping has no part here.
    const int coords[] = {1, 2, 4, 7, 11, 16, 22};
    for (int xa : coords)
        for (int ya : coords)
            for (int xb : coords)
                for (int yb : coords) {
                    const Line l{float(xa), float(ya), float(xb), float(yb)};
                    SCOPED_TRACE(describe(l));
                    Canvas c(24, 24);
                    drawChecked(c, l, 1, DrawMode::Copy);
                    std::set<std::pair<int, int>> drawn;
                    for (int y = 0; y < 24; ++y)
                        for (int x = 0; x < 24; ++x)
                            if (c.at(x, y) != kPaper) {
                                ASSERT_EQ(c.at(x, y), kInkWord);
                                drawn.insert({x, y});
                            }
                    const int dx = xb - xa, dy = yb - ya;
                    if (dx == 0 && dy == 0) {
                        EXPECT_TRUE(drawn.empty());
                        continue;
                    }
                    const bool xMajor = std::abs(dx) >= std::abs(dy);
                    const int steps = std::max(std::abs(dx), std::abs(dy));
                    // The end is left out, so from 1 to 22 there are 21 pixels and not 22.
                    ASSERT_EQ(int(drawn.size()), steps);
                    EXPECT_TRUE(drawn.count({xa, ya}));
                    EXPECT_FALSE(drawn.count({xb, yb}));
                    std::set<int> majors;
                    for (const auto& [x, y] : drawn) {
                        const int maj = xMajor ? x : y, mnr = xMajor ? y : x;
                        const int maj0 = xMajor ? xa : ya, min0 = xMajor ? ya : xa;
                        // The ideal minor coordinate is min0 + (maj - maj0) * dMin / dMaj.
                        // Multiplying the half-pixel bound by 2 * dMaj removes the division. For
                        // (1, 1) to (4, 2), pixel (2, 1) gives 2 * (0 * 3 - 1 * 1) = -2, which is
                        // within 3; pixel (2, 2) would give 4, which is not.
                        const int dMaj = xMajor ? dx : dy, dMin = xMajor ? dy : dx;
                        // Counts steps from the start in either direction: from x = 7 down to 4, x
                        // = 6 is step 1.
                        const int i = (maj - maj0) * (dMaj > 0 ? 1 : -1);
                        EXPECT_TRUE(i >= 0 && i < steps) << x << "," << y;
                        // |mnr - ideal| <= 1/2, in integers
                        EXPECT_LE(std::abs(2 * ((mnr - min0) * dMaj - (maj - maj0) * dMin)), std::abs(dMaj))
                            << x << "," << y;
                        majors.insert(maj);
                    }
                    EXPECT_EQ(int(majors.size()), steps);
                }
}

TEST(RasterThin, FractionalEndPointsRoundToNearestEven) {
    struct Case {
        Line line;
        int first, last;  // covered span along the line's axis, inclusive
        int across;       // the row (or column) it lies on
    };
    // Horizontal lines first, vertical ones after: the pixel of a coordinate is
    // the nearest integer, halves going to the even one.
    const Case horizontal[] = {
        {{0.4f, 3.0f, 5.6f, 3.0f}, 0, 5, 3},    // 5.6 -> 6, left out
        {{0.5f, 3.0f, 4.5f, 3.0f}, 0, 3, 3},    // 0.5 -> 0, 4.5 -> 4
        {{1.5f, 3.0f, 5.5f, 3.0f}, 2, 5, 3},    // 1.5 -> 2, 5.5 -> 6
        {{2.5f, 2.5f, 6.5f, 2.5f}, 2, 5, 2},    // 2.5 -> 2 on both axes
        {{10.4f, 3.5f, 3.6f, 3.5f}, 10, 5, 4},  // 10.4 -> 10, 3.6 -> 4, row 3.5 -> 4
        {{-0.5f, 1.49f, 3.5f, 1.49f}, 0, 3, 1}, // -0.5 -> 0, 3.5 -> 4
        {{0.6f, 1.0f, 0.5f, 1.0f}, 1, 1, 1},    // 0.6 -> 1, 0.5 -> 0: one pixel
        {{10.6f, 6.51f, 12.5f, 6.51f}, 11, 11, 7},
    };
    for (const Case& c : horizontal) {
        SCOPED_TRACE(describe(c.line));
        Canvas canvas(14, 8);
        drawChecked(canvas, c.line, 1, DrawMode::Copy);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 14; ++x) {
                const bool want = y == c.across && x >= std::min(c.first, c.last) && x <= std::max(c.first, c.last);
                EXPECT_EQ(canvas.at(x, y) != kPaper, want) << x << "," << y;
            }
        // The same line turned on its side.
        const Line v{c.line.y1, c.line.x1, c.line.y2, c.line.x2};
        SCOPED_TRACE(describe(v));
        Canvas side(8, 14);
        drawChecked(side, v, 1, DrawMode::Copy);
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool want = x == c.across && y >= std::min(c.first, c.last) && y <= std::max(c.first, c.last);
                EXPECT_EQ(side.at(x, y) != kPaper, want) << x << "," << y;
            }
    }
}

// Zero length is judged after rounding, and the width does not change it: even width 32767 leaves
// no dot. Both modes run on a patterned canvas, where a write would show.
TEST(RasterLine, ZeroLengthDrawsNothing) {
    const Line lines[] = {
        {3, 3, 3, 3},
        {3.2f, 3.3f, 2.8f, 2.9f},  // both round to (3, 3)
        {2.5f, 1.5f, 1.5f, 2.49f},  // (2, 2) both
        {0, 0, 0, 0},
        {-1e30f, 5, -1e30f, 5},
        {kFar, kFar, kFar, kFar},
    };
    for (const Line& l : lines)
        for (int width : {1, 2, 3, 9, 32767})
            for (DrawMode mode : {DrawMode::Copy, DrawMode::Invert}) {
                SCOPED_TRACE(describe(l, width));
                Canvas c = Canvas::patterned(8, 8);
                const Canvas before = c;
                const PixelRect r = drawChecked(c, l, width, mode);
                EXPECT_TRUE(c == before);
                EXPECT_TRUE(r.empty());
            }
}

TEST(RasterLine, CopyAddsAlphaAndInvertFlipsTheColourOnly) {
    Canvas c(4, 1, 0xff123456u);
    // 0x123456 ^ 0xffffff is 0xedcba9; the line ends at x = 2, which stays as it was.
    drawChecked(c, {0, 0, 2, 0}, 1, DrawMode::Invert);
    EXPECT_EQ(c.at(0, 0), 0xffedcba9u);
    EXPECT_EQ(c.at(1, 0), 0xffedcba9u);
    EXPECT_EQ(c.at(2, 0), 0xff123456u);
    drawChecked(c, {1, 0, 4, 0}, 1, DrawMode::Copy, 0x00abcdefu);
    EXPECT_EQ(c.at(0, 0), 0xffedcba9u);
    EXPECT_EQ(c.at(1, 0), 0xffabcdefu);
    EXPECT_EQ(c.at(3, 0), 0xffabcdefu);
    // The given alpha 0x7f is dropped for 0xff, in a wide line as in a thin one.
    drawChecked(c, {0, 0, 4, 0}, 3, DrawMode::Copy, 0x7f000001u);
    EXPECT_EQ(c.at(2, 0), 0xff000001u);
}

TEST(RasterLine, NopChangesNothing) {
    const Line lines[] = {{1, 1, 14, 9}, {-1e30f, -1e30f, 1e30f, 1e30f}, {8, 2, 8, 12}, {0, 0, 1, 0}};
    for (const Line& l : lines)
        for (int width : {1, 2, 5, 32767}) {
            SCOPED_TRACE(describe(l, width));
            Canvas c = Canvas::patterned(16, 16);
            const Canvas before = c;
            drawChecked(c, l, width, DrawMode::Nop);
            EXPECT_TRUE(c == before);
        }
}

TEST(RasterLine, EmptyViewDrawsNothing) {
    std::uint32_t word = kPaper;
    // A null pointer with a proper size, no width, no height and a negative width. The last three
    // point at word, so a stray write to the first pixel shows at the end.
    const PixelView views[] = {{nullptr, 10, 10, 10}, {&word, 0, 1, 1}, {&word, 1, 0, 1}, {&word, -3, 5, 1}};
    for (const PixelView& v : views)
        for (int width : {1, 4}) {
            EXPECT_TRUE(drawLine(v, -5, -5, 20, 20, kInk, width, DrawMode::Copy).empty());
            // 0.6 rounds to 1, so this line has one pixel at (0, 0). Both ends lie within the 10
            // by 10 that the null view states, so clipping by size alone would not stop the write.
            EXPECT_TRUE(drawLine(v, 0, 0, 0.6f, 0, kInk, width, DrawMode::Invert).empty());
        }
    EXPECT_EQ(word, kPaper);
}

TEST(RasterLine, InvertTwiceRestoresTheBuffer) {
    // Ends inside, outside, fractional and far off are mixed. The second pass undoes the first
    // just when it touches the same pixels.
    const Line lines[] = {
        {3, 3, 30, 20},   {30, 20, 3, 3},     {20, 2, 22, 27},   {35.6f, 25.4f, 4.5f, 22.5f},
        {10, 15, 30, 15}, {20, 2, 20, 28},    {-5, -3, 45, 33},  {39, 0, 0, 29},
        {20, 15, 21, 16}, {-1e30f, 7, 1e30f, 9}, {-kFar, -kFar, 30, 12},
    };
    for (int width : {1, 2, 3, 5, 8}) {
        for (const Line& l : lines) {
            SCOPED_TRACE(describe(l, width));
            Canvas c = Canvas::patterned(40, 30);
            const Canvas before = c;
            const PixelRect r1 = drawChecked(c, l, width, DrawMode::Invert);
            EXPECT_FALSE(c == before);
            const PixelRect r2 = drawChecked(c, l, width, DrawMode::Invert);
            EXPECT_TRUE(c == before);
            EXPECT_TRUE(r1.x0 == r2.x0 && r1.y0 == r2.y0 && r1.x1 == r2.x1 && r1.y1 == r2.y1);
        }
        // A closed polyline of consecutive moves, drawn twice around.
        SCOPED_TRACE("polyline, width " + std::to_string(width));
        // The first point stands again at the end, so seven points make six segments. Segments may
        // meet at joints and crossings, yet two rounds flip a pixel an even number of times, so
        // the order does not matter.
        const float pts[][2] = {{3, 3}, {30, 5}, {28.4f, 25.6f}, {5, 20}, {12, 8}, {36, 14}, {3, 3}};
        Canvas c = Canvas::patterned(40, 30);
        const Canvas before = c;
        for (int round = 0; round < 2; ++round)
            for (std::size_t i = 0; i + 1 < std::size(pts); ++i)
                drawChecked(c, {pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1]}, width, DrawMode::Invert);
        EXPECT_TRUE(c == before);
    }
}

// Consecutive moves share their joints; each joint is inverted once.
TEST(RasterThin, PolylineInvertsEveryPixelOnce) {
    Canvas c(12, 10);
    // A side leaves out its end and the next side starts there; the last ends on (2, 2), which the
    // first drew. If ends were drawn too, the corners would be inverted twice and show as '.'.
    const float square[][2] = {{2, 2}, {9, 2}, {9, 7}, {2, 7}, {2, 2}};
    for (std::size_t i = 0; i + 1 < std::size(square); ++i)
        drawChecked(c, {square[i][0], square[i][1], square[i + 1][0], square[i + 1][1]}, 1, DrawMode::Invert);
    EXPECT_EQ(c.art(), art(R"(
............
............
..########..
..#......#..
..#......#..
..#......#..
..#......#..
..########..
............
............
)"));

    // A zigzag moving right all along: inverting it changes exactly the
    // pixels that drawing it changes.
    const float zigzag[][2] = {{0, 1}, {7, 8}, {13, 2}, {14, 6}, {23.4f, 0.6f}, {31, 9}};
    Canvas inverted(32, 10), copied(32, 10);
    for (std::size_t i = 0; i + 1 < std::size(zigzag); ++i) {
        const Line l{zigzag[i][0], zigzag[i][1], zigzag[i + 1][0], zigzag[i + 1][1]};
        drawChecked(inverted, l, 1, DrawMode::Invert);
        drawChecked(copied, l, 1, DrawMode::Copy);
    }
    EXPECT_EQ(inverted.art(), copied.art());
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 32; ++x)
            EXPECT_TRUE(inverted.at(x, y) == kPaper || inverted.at(x, y) == (kPaper ^ kFlip));
}

// ---------------------------------------------------------------------------
// Wide lines

// Which side of the stroke of `width` around a-b the centre of pixel (X, Y)
// lies: 1 inside, -1 outside, 0 exactly on the edge. Exact, in doubled
// coordinates; even widths sit half a pixel up and left of the pixel centres.
int capsuleSide(int width, const Line& l, int X, int Y) {
    // Doubling turns the half width into width and the half-pixel shift of even widths into 1, so
    // integers suffice. nearbyint rounds halves to even in the default rounding mode, as drawLine
    // is expected to.
    const i64 shift = width % 2 == 0 ? 1 : 0;
    const i64 ax = 2 * i64(std::nearbyint(l.x1)) - shift, ay = 2 * i64(std::nearbyint(l.y1)) - shift;
    const i64 bx = 2 * i64(std::nearbyint(l.x2)) - shift, by = 2 * i64(std::nearbyint(l.y2)) - shift;
    const i64 cx = 2 * i64(X), cy = 2 * i64(Y);
    // For width 3 from (10, 15) to (30, 15), pixel (20, 16) has dx = 40, vy = 2 and cross = -80:
    // 6400 < 9 * 1600, inside. In row 17 cross is -160 and 25600 > 14400, outside.
    const i64 w2 = i64(width) * width;
    const i64 dx = bx - ax, dy = by - ay, vx = cx - ax, vy = cy - ay;
    const i64 dot = vx * dx + vy * dy, dd = dx * dx + dy * dy;
    i64 lhs, rhs;  // inside when lhs < rhs
    // dot tells where the centre projects: before a or beyond b the distance to that end decides,
    // which makes the ends round. In between, the distance to the line is cross / sqrt(dd), and
    // multiplying the squares by dd avoids the root.
    if (dot <= 0) {
        lhs = vx * vx + vy * vy, rhs = w2;
    } else if (dot >= dd) {
        lhs = (cx - bx) * (cx - bx) + (cy - by) * (cy - by), rhs = w2;
    } else {
        const i64 cross = vx * dy - vy * dx;
        lhs = cross * cross, rhs = w2 * dd;
    }
    return lhs < rhs ? 1 : lhs > rhs ? -1 : 0;
}

// A wide line inverts every pixel whose centre is within half the width of
// the segment, each exactly once, and nothing else.
TEST(RasterWide, InvertsTheCapsuleOnce) {
    const Line lines[] = {
        {5, 5, 30, 20},      {30, 20, 5, 5},      {20, 3, 22, 27},    {35, 25, 4, 22},
        {10, 15, 30, 15},    {20, 2, 20, 28},     {-5, -3, 45, 33},   {3.4f, 7.6f, 25.5f, 12.5f},
        {38, 1, 1, 28},      {20, 15, 21, 16},    {20, 15, 20, 16},   {-10, 15, 50, 14},
        {6, 8, 12, 16},      {33, 4, 36, 26},     {2, 27, 9, 26},     {14, 14, 26, 12},
    };
    int ties = 0, inside = 0;
    for (int width : {2, 3, 4, 5, 6, 7, 8, 9, 12, 16})
        for (const Line& l : lines) {
            SCOPED_TRACE(describe(l, width));
            Canvas c(40, 30);
            drawChecked(c, l, width, DrawMode::Invert);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x) {
                    const std::uint32_t p = c.at(x, y);
                    // Paper and flipped paper are the two values inverting can leave. A pixel
                    // flipped twice reads as paper and fails the comparison further on if it lies
                    // inside.
                    ASSERT_TRUE(p == kPaper || p == (kPaper ^ kFlip)) << x << "," << y;
                    const int side = capsuleSide(width, l, x, y);
                    // A centre exactly on the edge may go either way, so it is counted and passed
                    // over.
                    if (side == 0) {
                        ++ties;
                        continue;
                    }
                    inside += side > 0;
                    EXPECT_EQ(p != kPaper, side > 0) << "pixel " << x << "," << y;
                }
        }
    // Keeps the exemption for edge pixels small; it also fails if no pixel was found inside.
    EXPECT_LT(ties, inside / 100);
}

TEST(RasterWide, AxisLinesCoverExactlyWidthRowsOrColumns) {
    for (int width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 31}) {
        SCOPED_TRACE("width " + std::to_string(width));
        // Odd widths centre on the line's row; even ones take the extra row above.
        const int first = 15 - width / 2, last = first + width - 1;
        // Width 3 gives rows 14 to 16 and width 4 rows 13 to 16; the widest, 31, takes rows 0 to
        // 30 and still fits the 32.
        Canvas h(48, 32);
        drawChecked(h, {10, 15, 36, 15}, width, DrawMode::Copy);
        Canvas v(48, 32);
        drawChecked(v, {24, 4, 24, 28}, width, DrawMode::Copy);
        Canvas vv(32, 48);
        drawChecked(vv, {15, 10, 15, 36}, width, DrawMode::Copy);
        for (int i = 0; i < 32; ++i) {
            const bool want = i >= first && i <= last;
            // Column 23 is midway between the ends, so the full band is measured there and not a
            // cap.
            EXPECT_EQ(h.at(23, i) != kPaper, want) << "row " << i;
            EXPECT_EQ(vv.at(i, 23) != kPaper, want) << "column " << i;
            int rowCount = 0;
            for (int x = 0; x < 48; ++x) rowCount += h.at(x, i) != kPaper;
            EXPECT_EQ(rowCount > 0, want) << "row " << i;
        }
        // The count gives the width, and the check on column 24 - width / 2 the left edge: for
        // width 4, column 22.
        int columns = 0;
        for (int x = 0; x < 48; ++x) columns += v.at(x, 16) != kPaper;
        EXPECT_EQ(columns, width);
        EXPECT_NE(v.at(24 - width / 2, 16), kPaper);
    }
}

TEST(RasterWide, EndsAreRound) {
    Canvas c(24, 20);
    // The radius is 4.5 about (10, 10) and (13, 10). Four rows up the half chord is sqrt(20.25 -
    // 16) = 2.06, so that row runs from column 8 to 15. Unlike in a thin line, the end point is
    // covered and has its own cap.
    drawChecked(c, {10, 10, 13, 10}, 9, DrawMode::Copy);
    EXPECT_EQ(c.art(), art(R"(
........................
........................
........................
........................
........................
........................
........########........
.......##########.......
......############......
......############......
......############......
......############......
......############......
.......##########.......
........########........
........................
........................
........................
........................
........................
)"));
    // An even width: the same line leans half a pixel up and left.
    Canvas e(24, 20);
    // The axis now runs from (9.5, 9.5) to (12.5, 9.5) with radius 4. In row 6 the half chord is
    // sqrt(16 - 12.25) = 1.94, which covers columns 8 to 14.
    drawChecked(e, {10, 10, 13, 10}, 8, DrawMode::Copy);
    EXPECT_EQ(e.art(), art(R"(
........................
........................
........................
........................
........................
........................
........#######.........
.......#########........
......###########.......
......###########.......
......###########.......
......###########.......
.......#########........
........#######.........
........................
........................
........................
........................
........................
........................
)"));
}

TEST(RasterWide, HugeWidthsFillTheBuffer) {
    const int maxInt = std::numeric_limits<int>::max();
    struct Case {
        Line line;
        int width;
        bool fills;
    };
    // Width 32767 means a radius of 16383.5, counted from the nearer end. The line at row 40000 is
    // 39985 rows below the last one, well out of reach. The square of the largest int no longer
    // fits 32 bits, so that width also tests the arithmetic.
    const Case cases[] = {
        {{7, 7, 8, 7}, 32767, true},
        {{7, 7, 8, 9}, 20000, true},
        {{7, 7, 8, 7}, maxInt, true},
        {{-kFar, -kFar, kFar, kFar}, 32767, true},
        {{-1e30f, 3, 1e30f, 3}, maxInt, true},
        {{-16000, 8, -15999, 8}, 32767, true},    // reaches 384 pixels to the right
        {{-16400, 8, -16399, 8}, 32767, false},  // falls 15.5 pixels short
        {{8, 40000, 9, 40000}, 32767, false},
    };
    for (const Case& k : cases)
        for (DrawMode mode : {DrawMode::Copy, DrawMode::Invert}) {
            SCOPED_TRACE(describe(k.line, k.width));
            Canvas c(16, 16);
            const PixelRect r = drawChecked(c, k.line, k.width, mode);
            const std::uint32_t want = !k.fills ? kPaper : mode == DrawMode::Copy ? kInkWord : kPaper ^ kFlip;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) ASSERT_EQ(c.at(x, y), want) << x << "," << y;
            if (k.fills)
                EXPECT_TRUE(r.x0 == 0 && r.y0 == 0 && r.x1 == 16 && r.y1 == 16);
            else
                EXPECT_TRUE(r.empty());
        }
}

// ---------------------------------------------------------------------------
// Clipping

TEST(RasterClip, FarCoordinates) {
    struct Case {
        const char* name;
        Line line;
        int width;
        const char* want;
    };
    // Shared by the cases that draw nothing. The check at the end compares pointers, so a case
    // must use this variable and not its own blank art for the rectangle to be expected empty.
    const char* nothing = R"(
..........
..........
..........
..........
..........
..........
..........
..........
)";
    // The near misses come down to small sums. "diagonal passing below" lies on x + y = 64, while
    // the largest sum on the canvas is 9 + 7 = 16; its ends are exact as floats. "grazing the
    // corner" has x + y = 0 and meets (0, 0), "missing the corner" has -1. Width 5 at row -3
    // covers rows -5 to -1; at row -2 it reaches row 0.
    const Case cases[] = {
        {"across at 1e9", {-1e9f, 3, 1e9f, 3}, 1, R"(
..........
..........
..........
##########
..........
..........
..........
..........
)"},
        {"across at the float limit", {kFar, 3, -kFar, 3}, 1, R"(
..........
..........
..........
##########
..........
..........
..........
..........
)"},
        {"down from 1e30", {4, -1e30f, 4, 1e30f}, 1, R"(
....#.....
....#.....
....#.....
....#.....
....#.....
....#.....
....#.....
....#.....
)"},
        {"diagonal from 1e30", {-1e30f, -1e30f, 1e30f, 1e30f}, 1, R"(
#.........
.#........
..#.......
...#......
....#.....
.....#....
......#...
.......#..
)"},
        {"in from 1e30, end left out", {1e30f, -1e30f, 0, 7}, 1, R"(
.......#..
......#...
.....#....
....#.....
...#......
..#.......
.#........
..........
)"},
        {"out to 1e9, start drawn", {2, 2, 1e9f, 1e9f}, 1, R"(
..........
..........
..#.......
...#......
....#.....
.....#....
......#...
.......#..
)"},
        {"in from 1e9, end left out", {1e9f, 1e9f, 2, 2}, 1, R"(
..........
..........
..........
...#......
....#.....
.....#....
......#...
.......#..
)"},
        {"in from the float limit", {-kFar, 5, 6, 5}, 1, R"(
..........
..........
..........
..........
..........
######....
..........
..........
)"},
        {"grazing the corner", {-3, 3, 3, -3}, 1, R"(
#.........
..........
..........
..........
..........
..........
..........
..........
)"},
        {"above", {-1e30f, -5, 1e30f, -5}, 1, nothing},
        {"left, corner to corner", {-kFar, -kFar, -1e30f, kFar}, 1, nothing},
        {"right, just outside", {10, -1e9f, 10, 1e9f}, 1, nothing},
        {"diagonal passing below", {-1e9f, 1000000064.0f, 1e9f, -999999936.0f}, 1, nothing},
        {"missing the corner", {-3, 2, 2, -3}, 1, nothing},
        {"wide across", {-1e30f, 4, 1e30f, 4}, 3, R"(
..........
..........
..........
##########
##########
##########
..........
..........
)"},
        {"wide even down", {4, kFar, 4, -kFar}, 4, R"(
..####....
..####....
..####....
..####....
..####....
..####....
..####....
..####....
)"},
        {"wide above, just missing", {-1e30f, -3, 1e30f, -3}, 5, nothing},
        {"wide above, just reaching", {-1e30f, -2, 1e30f, -2}, 5, R"(
##########
..........
..........
..........
..........
..........
..........
..........
)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (DrawMode mode : {DrawMode::Copy, DrawMode::Invert}) {
            Canvas c(10, 8);
            const PixelRect r = drawChecked(c, k.line, k.width, mode);
            EXPECT_EQ(c.art(), art(k.want)) << describe(k.line, k.width);
            EXPECT_EQ(r.empty(), k.want == nothing);
        }
    }
}

// Lines from astronomically far away stay within a pixel of the true line,
// one pixel per step, from the border to the point inside.
TEST(RasterClip, FarLinesFollowTheTrueLine) {
    const double dirs[][2] = {{1, 0.3},  {-1, 0.6},  {0.25, 1},   {-0.4, -1},
                              {1, -0.1}, {0.7, -1},  {-1, -0.93}, {0.01, 1}};
    const float insides[][2] = {{5.3f, 4.6f}, {1, 1}, {14, 9.5f}, {8.5f, 14.2f}};
    const double scales[] = {1e6, 1e9, 1e15, 1e30, 3e38};
    for (const auto& d : dirs)
        for (const auto& q : insides)
            for (double s : scales)
                for (bool inwards : {true, false}) {
                    // Dividing by the larger component puts the far end about s away along the
                    // longer axis, so both coordinates stay finite even at 3e38.
                    const double len = std::max(std::fabs(d[0]), std::fabs(d[1]));
                    const float px = float(q[0] + s * d[0] / len), py = float(q[1] + s * d[1] / len);
                    const Line l = inwards ? Line{px, py, q[0], q[1]} : Line{q[0], q[1], px, py};
                    SCOPED_TRACE(describe(l));
                    Canvas c(16, 16);
                    drawChecked(c, l, 1, DrawMode::Copy);
                    // The walk is measured from the rounded pixel, not from the fraction: 8.5
                    // gives 8 and 9.5 gives 10.
                    const int qx = int(std::nearbyint(q[0])), qy = int(std::nearbyint(q[1]));
                    // Inwards the inside point is the end and is left out; outwards it is the
                    // start and is drawn.
                    EXPECT_EQ(c.at(qx, qy) != kPaper, !inwards);
                    // The line through Q towards P, in long double: P - Q keeps its direction.
                    const long double ex = (long double)px - qx, ey = (long double)py - qy;
                    // px and py were rounded to float, and near 1e9 floats lie 64 apart, so the
                    // direction is taken from the values drawn and not from d.
                    const long double norm = std::sqrt(ex * ex + ey * ey);
                    const bool xMajor = std::fabs(ex) >= std::fabs(ey);
                    std::set<int> majors;
                    int farthest = -1, farX = 0, farY = 0;
                    bool nextToQ = false;
                    for (int y = 0; y < 16; ++y)
                        for (int x = 0; x < 16; ++x) {
                            if (c.at(x, y) == kPaper) continue;
                            // The cross product over the length is the distance from the pixel's
                            // centre to the line; up to one whole pixel is accepted here.
                            const long double dist = std::fabs(ex * (y - qy) - ey * (x - qx)) / norm;
                            EXPECT_LE(double(dist), 1.0) << x << "," << y;
                            EXPECT_TRUE(majors.insert(xMajor ? x : y).second) << "two pixels in one step at " << x << "," << y;
                            nextToQ |= std::max(std::abs(x - qx), std::abs(y - qy)) == 1;
                            const int along = std::max(std::abs(x - qx), std::abs(y - qy));
                            if (along > farthest) farthest = along, farX = x, farY = y;
                        }
                    ASSERT_FALSE(majors.empty());
                    EXPECT_TRUE(nextToQ);
                    // Columns or rows 5 to 15 span 11 and must hold 11 entries; one fewer means a
                    // gap.
                    EXPECT_EQ(*majors.rbegin() - *majors.begin() + 1, int(majors.size())) << "gap in the walk";
                    // The farthest pixel must touch the border, or the line was cut too early.
                    EXPECT_TRUE(farX == 0 || farY == 0 || farX == 15 || farY == 15)
                        << "stops at " << farX << "," << farY;
                }
}

// Cut against the small buffer, a line draws the same pixels as the whole
// line drawn on a buffer big enough to hold it.
TEST(RasterClip, MatchesTheUnclippedLine) {
    // Coordinates run from -600 to 616, which become 100 to 1316 on the big canvas, so nothing is
    // clipped there even with width 6.
    constexpr int kOffset = 700, kBig = 1416, kSmall = 16;
    Canvas big(kBig, kBig);
    std::uint32_t seed = 12345;
    // Unsigned arithmetic wraps, and the low eight bits, whose pattern repeats soonest, are
    // dropped. The state is captured by reference, so calls continue one sequence. The result lies
    // in 0 to n - 1.
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(n));
    };
    // Quarter pixels: exact in float at both offsets, and the even offset
    // keeps halves rounding the same way.
    auto coord = [&](int lo, int hi) { return lo + next((hi - lo) * 4 + 1) / 4.0f; };
    std::vector<Line> lines = {
        {-600, 5, 600, 9},   {7, -600, 3, 616},   {-600, -600, 616, 616}, {616, -600, -600, 616},
        {-600, 15.5f, 20, 15.5f}, {-1, -1, 16, 16}, {-300, 0, 300, 15},  {8, 8, -600, -100},
        {8, 8, 616, 100},    {-0.5f, 7, 15.5f, 7}, {16, 0, 0, 16},        {-250, 600, 260, -580},
    };
    for (int i = 0; i < 600; ++i) {
        // Through a random point of the window, out to either side.
        const float wx = coord(0, 15), wy = coord(0, 15);
        const float fx = coord(-600, 616), fy = coord(-600, 616);
        // The second end lies past the window point by u times the way already gone: from -100
        // through 5 with u = 0.5 it is 57.5. With u = 0 the line ends in the window.
        const float u = next(1001) / 1000.0f;
        // Rounded back to quarters so that adding 700 stays exact in float, and held to the range
        // the big canvas has room for.
        auto clampc = [](float v) { return std::clamp(std::round(v * 4) / 4, -600.0f, 616.0f); };
        const Line l{fx, fy, clampc(wx + (wx - fx) * u), clampc(wy + (wy - fy) * u)};
        lines.push_back(i % 2 ? l : Line{l.x2, l.y2, l.x1, l.y1});
    }
    int crossing = 0;
    for (int width : {1, 3, 6})
        for (const Line& l : lines) {
            SCOPED_TRACE(describe(l, width));
            Canvas small(kSmall, kSmall);
            drawChecked(small, l, width, DrawMode::Copy);
            const float o = kOffset;
            const PixelRect r = drawLine(big.view(), l.x1 + o, l.y1 + o, l.x2 + o, l.y2 + o, kInk, width, DrawMode::Copy);
            bool any = false;
            for (int y = 0; y < kSmall; ++y)
                for (int x = 0; x < kSmall; ++x) {
                    const bool inBig = big.at(x + kOffset, y + kOffset) != kPaper;
                    any |= inBig;
                    ASSERT_EQ(small.at(x, y) != kPaper, inBig) << "pixel " << x << "," << y;
                }
            crossing += any;
            // Wiping the returned rectangle is enough because it must hold all drawn pixels; one
            // left behind would spoil the comparison for a later line.
            for (int y = r.y0; y < r.y1; ++y)
                for (int x = r.x0; x < r.x1; ++x) big.set(x, y, kPaper);
        }
    // 612 lines in three widths make 1836 comparisons. Two blank windows also agree, so enough of
    // them must show ink.
    EXPECT_GT(crossing, 1000);
}

// drawLine takes a shortcut for thin lines with both rounded ends on the
// buffer; it must agree with the clipped walk everywhere, pixels and
// rectangle, including where one end rounds just on or just off an edge.
TEST(RasterShortcut, MatchesTheGeneralPath) {
    constexpr int kW = 23, kH = 17;
    std::uint32_t seed = 2718281u;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(n));
    };
    // Whole pixels, halves (which round to even) and other fractions, from a
    // little outside the buffer to a little inside; now and then far away.
    auto coord = [&](int size) -> float {
        // Kind 0, one draw in sixteen, goes up to about 1e9 either way. The rest start from a
        // whole number between -3 and size + 2.
        const int kind = next(16);
        if (kind == 0) return (next(2) ? 1.0f : -1.0f) * (1e3f + next(1000) * 1e6f);
        const float whole = float(next(size + 6) - 3);
        switch (kind % 4) {
        case 0: return whole + 0.5f;
        case 1: return whole - 0.5f;
        // At most 500 / 1001, just under a half, so this kind has no ties.
        case 2: return whole + (next(1000) - 500) / 1001.0f;
        default: return whole;
        }
    };
    const DrawMode modes[] = {DrawMode::Copy, DrawMode::Invert, DrawMode::Nop};
    for (int i = 0; i < 30000; ++i) {
        // Braces evaluate from left to right, so the random numbers fall to the same coordinates
        // in any build.
        Line l{coord(kW), coord(kH), coord(kW), coord(kH)};
        if (i % 7 == 0) l.y2 = l.y1;  // axis lines, and points, come often
        // When i is a multiple of 77 both rules apply and the line is a point.
        if (i % 11 == 0) l.x2 = l.x1;
        const int width = i % 3 == 0 ? 1 + next(6) : next(3) - 1;  // -1, 0 and 1 are all thin
        const DrawMode mode = modes[next(3)];
        SCOPED_TRACE(describe(l, width));
        Canvas viaShortcut = Canvas::patterned(kW, kH);
        Canvas viaGeneral = viaShortcut;
        const PixelRect a = drawChecked(viaShortcut, l, width, mode);
        const PixelRect b = detail::drawLineGeneral(viaGeneral.view(), l.x1, l.y1, l.x2, l.y2, kInk, width, mode);
        ASSERT_TRUE(viaShortcut == viaGeneral) << "mode " << int(mode);
        // The two must agree on being empty, but the corners of empty rectangles may differ, so
        // corners are compared just for the rest. Nop is held to this as well.
        ASSERT_EQ(a.empty(), b.empty()) << "mode " << int(mode);
        if (!a.empty()) {
            ASSERT_EQ(a.x0, b.x0);
            ASSERT_EQ(a.y0, b.y0);
            ASSERT_EQ(a.x1, b.x1);
            ASSERT_EQ(a.y1, b.y1);
        }
    }
}

// Ends far off the buffer whose value, taken modulo 2^32 or 2^31, would be a
// pixel on it: a conversion to int that wraps instead of failing would send
// them down the shortcut. Also the largest floats either side of 2^30, and
// not-a-number.
TEST(RasterShortcut, FarEndsThatWrapOntoTheBuffer) {
    constexpr int kW = 23, kH = 17;
    const float far[] = {0x1p32f,         -0x1p32f,         0x1p33f,     -0x1p33f,    3 * 0x1p32f,
                         0x1p31f,         -0x1p31f,         0x1p30f,     -0x1p30f,    0x1p30f - 64,
                         -(0x1p30f - 64), 0x1p32f + 512,    0x1p40f + 0x1p31f,        std::nanf("")};
    for (const float f : far) {
        const Line lines[] = {{f, 5, 10, 5}, {10, 5, f, 5}, {3, f, 3, 9}, {3, 9, 3, f}, {f, f, 12, 7}};
        for (const Line& l : lines) {
            SCOPED_TRACE(describe(l));
            Canvas viaShortcut = Canvas::patterned(kW, kH);
            Canvas viaGeneral = viaShortcut;
            const PixelRect a = drawChecked(viaShortcut, l, 1, DrawMode::Copy);
            const PixelRect b = detail::drawLineGeneral(viaGeneral.view(), l.x1, l.y1, l.x2, l.y2, kInk, 1, DrawMode::Copy);
            EXPECT_TRUE(viaShortcut == viaGeneral);
            EXPECT_EQ(a.empty(), b.empty());
            if (!a.empty() && !b.empty()) {
                EXPECT_EQ(a.x0, b.x0);
                EXPECT_EQ(a.y0, b.y0);
                EXPECT_EQ(a.x1, b.x1);
                EXPECT_EQ(a.y1, b.y1);
            }
        }
    }
}

}  // namespace
}  // namespace pintaluz
