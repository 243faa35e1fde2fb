#include "platform/raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#if defined(__SSE2__) || defined(_M_X64)
#include <immintrin.h>
#endif

#if defined(__GNUC__)
#define PINTALUZ_NOINLINE __attribute__((noinline))
#else
#define PINTALUZ_NOINLINE
#endif

namespace pintaluz {

namespace {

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

// roundEven straight to an int, in one instruction where there is one. A
// value far beyond any buffer, or not a number, may come out as INT_MIN.
inline int roundToInt(float v) {
#if defined(__SSE2__) || defined(_M_X64)
    // The conversion rounds as the current mode says: to nearest, halves to
    // even, like roundEven; out of range it gives INT_MIN.
    return _mm_cvtss_si32(_mm_set_ss(v));
#else
    const double r = roundEven(v);
    return std::fabs(r) < 1073741824.0 ? static_cast<int>(r) : std::numeric_limits<int>::min();
#endif
}

bool allFinite(double a, double b, double c, double d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

PixelRect rectOf(i64 xa, i64 ya, i64 xb, i64 yb) {
    return PixelRect{static_cast<int>(std::min(xa, xb)), static_cast<int>(std::min(ya, yb)),
                     static_cast<int>(std::max(xa, xb)) + 1, static_cast<int>(std::max(ya, yb)) + 1};
}

// End points up to this size walk exactly; the products in the clipping
// below then stay within 2^61.
constexpr double kExactLimit = 536870912.0;  // 2^29

// The hot loop. `err` is the remainder less 2*aMaj: the minor step is due
// once it is no longer negative. Both outcomes are computed and one picked,
// which a compiler may do with a conditional move, and which keeps the chain
// carried from pixel to pixel two operations long.
template <class Op>
inline void walk(std::uint32_t* const bits, std::ptrdiff_t at, const std::ptrdiff_t stepMaj,
                 const std::ptrdiff_t stepMin, i64 err, const i64 twoMin, const i64 twoMaj, i64 n,
                 Op op) {
    const std::ptrdiff_t stepBoth = stepMaj + stepMin;
    const i64 twoMinLessMaj = twoMin - twoMaj;
    for (; n > 0; --n) {
        op.pixel(bits[at]);
        const i64 stay = err + twoMin, step = err + twoMinLessMaj;
        const bool due = stay >= 0;
        err = due ? step : stay;
        at += due ? stepBoth : stepMaj;
    }
}

// Bresenham from (xa, ya) towards (xb, yb), the last pixel left out, clipped
// to the buffer without leaving the exact walk: step i of the major axis
// moves the minor one by floor((2*i*aMin + aMaj) / (2*aMaj)), i.e. the ideal
// offset i*aMin/aMaj rounded, halves away from the start. That closed form
// gives the first and last visible step directly, so the loop itself never
// tests a bound.
template <class Op>
PixelRect walkThin(const PixelView& v, i64 xa, i64 ya, i64 xb, i64 yb, Op op) {
    const i64 dx = xb - xa, dy = yb - ya;
    if (dx == 0 && dy == 0) return {};
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const i64 maj0 = xMajor ? xa : ya, min0 = xMajor ? ya : xa;
    const i64 dMaj = xMajor ? dx : dy, dMin = xMajor ? dy : dx;
    const i64 aMaj = std::llabs(dMaj), aMin = std::llabs(dMin);
    const i64 sMaj = dMaj > 0 ? 1 : -1, sMin = dMin >= 0 ? 1 : -1;
    const i64 nMaj = xMajor ? v.width : v.height, nMin = xMajor ? v.height : v.width;

    // Steps whose major coordinate is inside.
    i64 i0 = 0, i1 = aMaj - 1;
    if (sMaj > 0) {
        i0 = std::max(i0, -maj0);
        i1 = std::min(i1, nMaj - 1 - maj0);
    } else {
        i0 = std::max(i0, maj0 - (nMaj - 1));
        i1 = std::min(i1, maj0);
    }
    // Minor offsets that are inside; the offset never leaves [0, aMin].
    i64 lo = sMin > 0 ? -min0 : min0 - (nMin - 1);
    i64 hi = sMin > 0 ? nMin - 1 - min0 : min0;
    lo = std::max<i64>(lo, 0);
    hi = std::min(hi, aMin);
    if (lo > hi || i0 > i1) return {};
    const i64 twoMaj = 2 * aMaj, twoMin = 2 * aMin;
    if (lo > 0) i0 = std::max(i0, ((2 * lo - 1) * aMaj + twoMin - 1) / twoMin);
    if (hi < aMin) i1 = std::min(i1, ((2 * hi + 1) * aMaj - 1) / twoMin);
    if (i0 > i1) return {};

    i64 off = 0, rem = aMaj;
    if (i0 > 0) {
        const i64 t = 2 * i0 * aMin + aMaj;
        off = t / twoMaj;
        rem = t % twoMaj;
    }
    // The last step's offset; unclipped, it is aMin or one short of it.
    i64 offLast;
    if (i1 == aMaj - 1)
        offLast = aMin == 0 ? 0 : (aMaj >= twoMin ? aMin : aMin - 1);
    else
        offLast = (2 * i1 * aMin + aMaj) / twoMaj;

    const i64 majFirst = maj0 + sMaj * i0, minFirst = min0 + sMin * off;
    const i64 majLast = maj0 + sMaj * i1, minLast = min0 + sMin * offLast;

    const std::ptrdiff_t stride = v.stride;
    const std::ptrdiff_t stepMaj = xMajor ? sMaj : sMaj * stride;
    const std::ptrdiff_t stepMin = xMajor ? sMin * stride : sMin;
    std::ptrdiff_t at = xMajor ? minFirst * stride + majFirst : majFirst * stride + minFirst;
    // Taken before the walk, so that nothing but the walk's state is live in it.
    const PixelRect rect = xMajor ? rectOf(majFirst, minFirst, majLast, minLast)
                                  : rectOf(minFirst, majFirst, minLast, majLast);
    walk(v.bits, at, stepMaj, stepMin, rem - twoMaj, twoMin, twoMaj, i1 - i0 + 1, op);
    return rect;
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
// the line costs little more than its pixels.
template <class Op>
inline PixelRect walkInside(const PixelView& v, int xa, int ya, int xb, int yb, Op op) {
    const int dx = xb - xa, dy = yb - ya;
    const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const std::ptrdiff_t stepX = dx < 0 ? -1 : 1;
    const std::ptrdiff_t stepY = dy < 0 ? -std::ptrdiff_t{v.stride} : std::ptrdiff_t{v.stride};
    const bool xMajor = adx >= ady;
    const int aMaj = xMajor ? adx : ady, aMin = xMajor ? ady : adx;
    // The last pixel: one major step short of the end, and on the end's minor
    // line unless the last minor step is still to come.
    const int short1 = aMin != 0 && aMaj < 2 * aMin ? 1 : 0;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const int xl = xMajor ? xb - sx : xb - sx * short1;
    const int yl = xMajor ? yb - sy * short1 : yb - sy;
    // `walk` in 32 bits and branching on the minor step: fewer registers and
    // instructions for the short lines this path mostly sees.
    std::uint32_t* p = v.bits + static_cast<std::ptrdiff_t>(ya) * v.stride + xa;
    const std::ptrdiff_t stepMaj = xMajor ? stepX : stepY, stepMin = xMajor ? stepY : stepX;
    const int twoMin = 2 * aMin, twoMaj = 2 * aMaj;
    int err = -aMaj;
    for (int n = aMaj; n > 0; --n) {
        op.pixel(*p);
        p += stepMaj;
        err += twoMin;
        if (err >= 0) {
            err -= twoMaj;
            p += stepMin;
        }
    }
    return PixelRect{std::min(xa, xl), std::min(ya, yl), std::max(xa, xl) + 1, std::max(ya, yl) + 1};
}

template <class Op>
PixelRect drawThin(const PixelView& v, double xa, double ya, double xb, double yb, Op op) {
    const bool exact = std::fabs(xa) <= kExactLimit && std::fabs(ya) <= kExactLimit &&
                       std::fabs(xb) <= kExactLimit && std::fabs(yb) <= kExactLimit;
    if (!exact) {
        if (!allFinite(xa, ya, xb, yb)) return {};
        // A margin of two pixels: the cut ends stay off the buffer, and an
        // end point inside it is untouched, so it is still left out.
        if (!clipToBox(xa, ya, xb, yb, -2.0, -2.0, v.width + 1.0, v.height + 1.0)) return {};
        xa = roundEven(xa);
        ya = roundEven(ya);
        xb = roundEven(xb);
        yb = roundEven(yb);
    }
    return walkThin(v, static_cast<i64>(xa), static_cast<i64>(ya), static_cast<i64>(xb),
                    static_cast<i64>(yb), op);
}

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

template <class Op>
PixelRect draw(const PixelView& v, double xa, double ya, double xb, double yb, int penWidth,
               Op op) {
    if (penWidth <= 1) return drawThin(v, xa, ya, xb, yb, op);
    return drawWide(v, xa, ya, xb, yb, penWidth, op);
}

}  // namespace

PixelRect drawLine(const PixelView& view, float x1, float y1, float x2, float y2,
                   std::uint32_t rgb, int penWidth, DrawMode mode) {
    if (penWidth <= 1 && view.bits != nullptr && view.width > 0 && view.height > 0) {
        const int xa = roundToInt(x1), ya = roundToInt(y1);
        const int xb = roundToInt(x2), yb = roundToInt(y2);
        const auto w = static_cast<unsigned>(view.width), h = static_cast<unsigned>(view.height);
        // Unsigned, so that a negative end point fails the same test.
        if (static_cast<unsigned>(xa) < w && static_cast<unsigned>(xb) < w &&
            static_cast<unsigned>(ya) < h && static_cast<unsigned>(yb) < h) {
            if (xa == xb && ya == yb) return {};
            if (mode == DrawMode::Copy)
                return walkInside(view, xa, ya, xb, yb, CopyOp{rgb | 0xff000000u});
            if (mode == DrawMode::Invert) return walkInside(view, xa, ya, xb, yb, InvertOp{});
            return {};
        }
    }
    return detail::drawLineGeneral(view, x1, y1, x2, y2, rgb, penWidth, mode);
}

namespace detail {

// Out of line, so that its frame and clipping stay off the shortcut's way.
PINTALUZ_NOINLINE PixelRect drawLineGeneral(const PixelView& view, float x1, float y1, float x2,
                                            float y2, std::uint32_t rgb, int penWidth,
                                            DrawMode mode) {
    if (mode == DrawMode::Nop || view.bits == nullptr || view.width <= 0 || view.height <= 0)
        return {};
    const double xa = roundEven(x1), ya = roundEven(y1);
    const double xb = roundEven(x2), yb = roundEven(y2);
    if (xa == xb && ya == yb) return {};
    switch (mode) {
    case DrawMode::Copy:
        return draw(view, xa, ya, xb, yb, penWidth, CopyOp{rgb | 0xff000000u});
    case DrawMode::Invert:
        return draw(view, xa, ya, xb, yb, penWidth, InvertOp{});
    default:
        return {};
    }
}

}  // namespace detail

}  // namespace pintaluz
