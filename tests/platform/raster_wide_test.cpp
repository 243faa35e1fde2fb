// Wide lines against the raster as it was before it drew them in exact
// integers: that code, kept here as it was, is the definition of their
// pixels (saved pictures and the golden images depend on it), so every line
// below must give the very same pixels and rectangle.
#include "platform/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace pintaluz {
namespace {
namespace frozen {

using i64 = std::int64_t;

// The pixel operations, one type per mode so that each loop is compiled for
// its mode alone.
struct CopyOp {
    std::uint32_t word;
    void pixel(std::uint32_t& p) const { p = word; }
    void span(std::uint32_t* p, int n) const { std::fill_n(p, n, word); }
};

struct InvertOp {
    void pixel(std::uint32_t& p) const { p ^= 0x00ffffffu; }
    void span(std::uint32_t* p, int n) const {
        for (int i = 0; i < n; ++i) p[i] ^= 0x00ffffffu;
    }
};

// std::nearbyint in the default rounding mode (halves to even), without the
// library call it costs on baseline x86-64, four times a line. Adding and
// taking back 2^52 leaves no fraction bits to keep.
double roundEven(double v) {
    constexpr double k = 4503599627370496.0;  // 2^52
    if (!(std::fabs(v) < k)) return v;        // already whole, or not finite
    const double kv = std::copysign(k, v);
    return (v + kv) - kv;
}

bool allFinite(double a, double b, double c, double d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// Cuts the segment to the box, in place; false when nothing of it is inside.
// An end point inside the box is kept bit for bit. The coordinates must be
// single-precision values: the line is then dx*y - dy*x = k with k taken
// from two exact products and one rounding, which keeps the points computed
// near the box accurate even when the ends lie at 1e38.
bool clipToBox(double& xa, double& ya, double& xb, double& yb, double xmin, double ymin,
               double xmax, double ymax) {
    auto inside = [&](double x, double y) {
        return x >= xmin && x <= xmax && y >= ymin && y <= ymax;
    };
    const bool inA = inside(xa, ya), inB = inside(xb, yb);
    if (inA && inB) return true;
    if ((xa < xmin && xb < xmin) || (xa > xmax && xb > xmax) || (ya < ymin && yb < ymin) ||
        (ya > ymax && yb > ymax))
        return false;

    const double dx = xb - xa, dy = yb - ya;
    const double k = xb * ya - xa * yb;
    // Walk along the major axis, where the minor coordinate is a well
    // conditioned function of the major one: b(a) = (kk + dB*a) / dA.
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    const double a1 = xMajor ? xa : ya, a2 = xMajor ? xb : yb;
    const double b1 = xMajor ? ya : xa;
    const double amin = xMajor ? xmin : ymin, amax = xMajor ? xmax : ymax;
    const double bmin = xMajor ? ymin : xmin, bmax = xMajor ? ymax : xmax;
    const double dA = xMajor ? dx : dy, dB = xMajor ? dy : dx;
    const double kk = xMajor ? k : -k;
    if (dA == 0) return false;  // zero length; not reached from drawLine

    double lo = std::max(std::min(a1, a2), amin);
    double hi = std::min(std::max(a1, a2), amax);
    if (dB == 0) {
        if (b1 < bmin || b1 > bmax) return false;
    } else {
        const double c1 = (dA * bmin - kk) / dB, c2 = (dA * bmax - kk) / dB;
        lo = std::max(lo, std::min(c1, c2));
        hi = std::min(hi, std::max(c1, c2));
    }
    if (!(lo <= hi)) return false;

    auto pointAt = [&](double a, double& x, double& y) {
        const double b = dB == 0 ? b1 : std::clamp((kk + dB * a) / dA, bmin, bmax);
        x = xMajor ? a : b;
        y = xMajor ? b : a;
    };
    const bool forward = a1 <= a2;
    if (!inA) pointAt(forward ? lo : hi, xa, ya);
    if (!inB) pointAt(forward ? hi : lo, xb, yb);
    return true;
}

// The common case, both end points on the buffer: every pixel of the walk is
// then on it too, and nothing needs clipping. Inlined into drawLine so that

// The pixels whose centre lies within r of the segment a-b; pixel (X, Y) has
// its centre at (X, Y).
struct Capsule {
    double ax, ay, bx, by, r, r2;
    // The rectangle swept between the caps, row by row with t = y - ay: along
    // the segment x lies in ax + t*alongSlope + [alongLo, alongHi], across
    // it in ax + t*acrossSlope -+ acrossHalf. Where ux or uy is zero that
    // bound is a test of t alone instead.
    double ux = 0, uy = 0, len = 0;
    double alongSlope = 0, alongLo = 0, alongHi = 0, acrossSlope = 0, acrossHalf = 0;

    Capsule(double xa, double ya, double xb, double yb, double radius)
        : ax(xa), ay(ya), bx(xb), by(yb), r(radius), r2(radius * radius) {
        // Not std::hypot: libraries round it differently (glibc's is not the
        // nearest double for about 1 length in 200). The square root is exact
        // IEEE, and the sum of squares of these float differences mostly is.
        len = std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
        if (len == 0) return;
        ux = (bx - ax) / len;
        uy = (by - ay) / len;
        if (ux != 0) {
            alongSlope = -uy / ux;
            alongLo = std::min(0.0, len / ux);
            alongHi = std::max(0.0, len / ux);
        }
        if (uy != 0) {
            acrossSlope = ux / uy;
            acrossHalf = std::fabs(r / uy);
        }
    }

    // The covered x interval of row y; false when the row misses.
    bool row(double y, double& left, double& right) const {
        left = std::numeric_limits<double>::infinity();
        right = -left;
        auto disk = [&](double cx, double cy) {
            const double t = y - cy;
            const double q = r2 - t * t;
            if (q < 0) return;
            const double h = std::sqrt(q);
            left = std::min(left, cx - h);
            right = std::max(right, cx + h);
        };
        disk(ax, ay);
        disk(bx, by);
        if (len > 0) band(y - ay, left, right);
        return left <= right;
    }

    void band(double t, double& left, double& right) const {
        double lo = -std::numeric_limits<double>::infinity();
        double hi = std::numeric_limits<double>::infinity();
        if (ux != 0) {
            const double base = ax + t * alongSlope;
            lo = base + alongLo;
            hi = base + alongHi;
        } else if (t * uy < 0 || t * uy > len) {
            return;
        }
        if (uy != 0) {
            const double base = ax + t * acrossSlope;
            lo = std::max(lo, base - acrossHalf);
            hi = std::min(hi, base + acrossHalf);
        } else if (std::fabs(t * ux) > r) {
            return;
        }
        if (lo <= hi) {
            left = std::min(left, lo);
            right = std::max(right, hi);
        }
    }
};

// One span per row, so that each pixel is touched once.
template <class Op>
PixelRect drawWide(const PixelView& v, double xa, double ya, double xb, double yb, int width,
                   Op op) {
    if (!allFinite(xa, ya, xb, yb)) return {};
    const double r = width * 0.5;
    // Only the part of the segment within r of the buffer can reach it; the
    // caps of the cut ends then lie wholly outside.
    const double m = r + 2.0;
    if (!clipToBox(xa, ya, xb, yb, -m, -m, v.width - 1.0 + m, v.height - 1.0 + m)) return {};
    // An even width is centred on the corner (X, Y) rather than on the
    // pixel's centre: it takes w/2 rows above the line's row and w/2 - 1
    // below (the same for columns, to the left), so a horizontal or vertical
    // stroke is exactly w pixels across.
    const double shift = width % 2 == 0 ? -0.5 : 0.0;
    const Capsule c(xa + shift, ya + shift, xb + shift, yb + shift, r);

    const double lastX = v.width - 1.0;
    const double top = std::max(0.0, std::ceil(std::min(c.ay, c.by) - r));
    const double bottom = std::min(v.height - 1.0, std::floor(std::max(c.ay, c.by) + r));
    if (top > bottom) return {};
    PixelRect rect{v.width, 0, 0, 0};
    int firstRow = -1, lastRow = -1;
    for (int y = static_cast<int>(top), yEnd = static_cast<int>(bottom); y <= yEnd; ++y) {
        double left, right;
        if (!c.row(y, left, right)) continue;
        const double l = std::max(0.0, std::ceil(left));
        const double rr = std::min(lastX, std::floor(right));
        if (l > rr) continue;
        const int xl = static_cast<int>(l), xr = static_cast<int>(rr);
        op.span(v.bits + static_cast<std::ptrdiff_t>(y) * v.stride + xl, xr - xl + 1);
        rect.x0 = std::min(rect.x0, xl);
        rect.x1 = std::max(rect.x1, xr + 1);
        if (firstRow < 0) firstRow = y;
        lastRow = y;
    }
    if (firstRow < 0) return {};
    rect.y0 = firstRow;
    rect.y1 = lastRow + 1;
    return rect;
}

PixelRect drawLine(const PixelView& view, float x1, float y1, float x2, float y2, std::uint32_t rgb,
                   int penWidth, DrawMode mode) {
    if (mode == DrawMode::Nop || view.bits == nullptr || view.width <= 0 || view.height <= 0) return {};
    const double xa = roundEven(x1), ya = roundEven(y1);
    const double xb = roundEven(x2), yb = roundEven(y2);
    if (xa == xb && ya == yb) return {};
    if (mode == DrawMode::Copy) return drawWide(view, xa, ya, xb, yb, penWidth, CopyOp{rgb | 0xff000000u});
    return drawWide(view, xa, ya, xb, yb, penWidth, InvertOp{});
}

}  // namespace frozen

constexpr std::uint32_t kInk = 0x00345678u;

// Two buffers, one for each raster, compared after every line.
class Pair {
public:
    Pair(int w, int h) : w_(w), h_(h), now_(std::size_t(w) * h), then_(std::size_t(w) * h) { clear(); }
    void clear() {
        for (std::size_t i = 0; i < now_.size(); ++i)
            now_[i] = then_[i] = 0xff000000u | std::uint32_t(i * 2654435761u >> 8);
    }
    // Empty when both agree, else what differs.
    std::string draw(float x1, float y1, float x2, float y2, int width, DrawMode mode) {
        const PixelRect a = drawLine(PixelView{now_.data(), w_, h_, w_}, x1, y1, x2, y2, kInk, width, mode);
        const PixelRect b =
            frozen::drawLine(PixelView{then_.data(), w_, h_, w_}, x1, y1, x2, y2, kInk, width, mode);
        std::ostringstream s;
        if (a.x0 != b.x0 || a.y0 != b.y0 || a.x1 != b.x1 || a.y1 != b.y1)
            s << " rect " << a.x0 << "," << a.y0 << "," << a.x1 << "," << a.y1 << " instead of " << b.x0
              << "," << b.y0 << "," << b.x1 << "," << b.y1;
        for (int i = 0, n = int(now_.size()); i < n; ++i)
            if (now_[i] != then_[i]) {
                s << " pixel " << i % w_ << "," << i / w_;
                break;
            }
        if (s.tellp() > 0) {
            std::ostringstream m;
            m.precision(9);
            m << "(" << x1 << ", " << y1 << ") -> (" << x2 << ", " << y2 << ") width " << width
              << (mode == DrawMode::Copy ? " copy:" : " invert:") << s.str();
            return m.str();
        }
        return {};
    }

private:
    int w_, h_;
    std::vector<std::uint32_t> now_, then_;
};

// Stops a sweep at the first few differences, so that a fault reads.
struct Differences {
    std::vector<std::string> seen;
    void add(std::string s) {
        if (!s.empty() && seen.size() < 5) seen.push_back(std::move(s));
    }
    std::string text() const {
        std::string t;
        for (const auto& s : seen) t += s + "\n";
        return t;
    }
};

TEST(RasterWideExact, ChosenLines) {
    // Directions whose edges fall exactly on pixel centres (3-4-5, 5-12-13,
    // diagonals), half pixels from the rounding of the ends, even widths, and
    // lines that reach the buffer only with their caps.
    struct Case {
        float x1, y1, x2, y2;
        int width;
    };
    const Case cases[] = {
        {10, 10, 13, 14, 2},      {10, 10, 13, 14, 5},       {10, 10, 16, 18, 10},
        {10, 10, 22, 15, 26},     {5, 5, 17, 10, 13},        {20, 20, 10, 20, 4},
        {20, 20, 20, 10, 4},      {20, 20, 27, 27, 5},       {20, 20, 27, 13, 6},
        {3, 3, 43, 33, 50},       {30, 30, 34, 27, 10},      {12.5f, 7.5f, 20.5f, 13.5f, 2},
        {12.5f, 7.5f, 20.5f, 13.5f, 3}, {-3, 10, 10, -3, 8}, {-6, -6, -2, -3, 12},
        {-7, 20, 70, 20, 12},     {0, 0, 63, 47, 2},         {63, 0, 0, 47, 3},
        {-1e6f, 5, 1e6f, 9, 4},   {5, -1e30f, 9, 1e30f, 7},  {32, 24, 32.4f, 40, 9},
        {1, 46, 62, 46, 2},       {31.5f, 23.5f, 32.5f, 24.5f, 2}, {0, 0, 1, 0, 2},
    };
    Differences diff;
    for (DrawMode mode : {DrawMode::Copy, DrawMode::Invert}) {
        Pair p(64, 48);
        for (const Case& c : cases) diff.add(p.draw(c.x1, c.y1, c.x2, c.y2, c.width, mode));
    }
    EXPECT_TRUE(diff.seen.empty()) << diff.text();
}

// Every line between two whole points of a box around a small buffer, in
// every width from 2 to 12: the caps and the band meet pixel centres in
// every way these sizes allow.
TEST(RasterWideExact, EveryLineInABox) {
    constexpr int kW = 11, kH = 9, kOut = 5;
    Differences diff;
    Pair p(kW, kH);
    std::vector<std::pair<int, int>> points;
    for (int y = -kOut; y < kH + kOut; ++y)
        for (int x = -kOut; x < kW + kOut; ++x) points.push_back({x, y});
    long drawn = 0;
    for (const auto& [x1, y1] : points)
        for (const auto& [x2, y2] : points) {
            for (int width = 2; width <= 12; ++width) {
                // Both modes on every line would double the time for nothing:
                // the mode is only what is done to a span.
                const DrawMode mode = (x1 + y2 + width) % 2 ? DrawMode::Copy : DrawMode::Invert;
                diff.add(p.draw(float(x1), float(y1), float(x2), float(y2), width, mode));
                ++drawn;
            }
            if (!diff.seen.empty()) break;
        }
    EXPECT_TRUE(diff.seen.empty()) << diff.text();
    EXPECT_GT(drawn, 1000000);
}

// Longer lines: random whole and half-pixel end points, inside and outside,
// with widths up to the thousands, and lines from afar that are cut before
// they are drawn.
TEST(RasterWideExact, RandomLines) {
    std::mt19937 rng(20261223);
    auto coord = [&](int size) {
        const int kind = int(rng() % 8);
        if (kind == 0) return float(std::uniform_real_distribution<double>(-1e7, 1e7)(rng));
        if (kind == 1) return float(int(rng() % (size + 400)) - 200) + 0.5f;
        if (kind == 2) return std::uniform_real_distribution<float>(-50.f, size + 50.f)(rng);
        return float(int(rng() % (size + 80)) - 40);
    };
    const int bigWidths[] = {13, 16, 25, 64, 100, 255, 1023, 1024, 1025, 4096, 30000};
    Differences diff;
    Pair p(256, 160);
    for (int i = 0; i < 40000 && diff.seen.empty(); ++i) {
        if (i % 500 == 0) p.clear();
        const int width = i % 10 == 9 ? bigWidths[rng() % std::size(bigWidths)] : int(2 + rng() % 11);
        const float x1 = coord(256), y1 = coord(160);
        // Mostly short moves, as figures make them.
        float x2 = coord(256), y2 = coord(160);
        if (i % 3 != 0) {
            x2 = std::round(x1) + float(int(rng() % 41) - 20);
            y2 = std::round(y1) + float(int(rng() % 41) - 20);
        }
        diff.add(p.draw(x1, y1, x2, y2, width, i % 2 ? DrawMode::Copy : DrawMode::Invert));
    }
    EXPECT_TRUE(diff.seen.empty()) << diff.text();
}

// Buffers larger than the exact path takes, and widths past it: the
// formulas alone, still the same.
TEST(RasterWideExact, LargeBuffersAndWidths) {
    Differences diff;
    Pair p(16385, 3);
    diff.add(p.draw(10, 1, 16000, 2, 3, DrawMode::Copy));
    diff.add(p.draw(16384, -5, 0, 7, 2, DrawMode::Invert));
    Pair q(40, 30);
    for (int width : {1024, 1025, 32767, 1 << 20})
        for (float x : {-3000.f, -10.f, 20.f, 5000.f})
            diff.add(q.draw(x, 12, 25, 17, width, DrawMode::Invert));
    EXPECT_TRUE(diff.seen.empty()) << diff.text();
}

}  // namespace
}  // namespace pintaluz
