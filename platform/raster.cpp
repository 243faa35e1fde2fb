#include "platform/raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

#include "platform/bit_cast.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <immintrin.h>
#endif

#if defined(__GNUC__)
#define PINTALUZ_NOINLINE __attribute__((noinline))
#else
#define PINTALUZ_NOINLINE
#endif

// In WebAssembly clang turns a short branch into selects, which the browser
// compiles into a chain of several dependent instructions; a step of a line
// is cheaper as a branch, which predicts well. An empty statement that may
// not be moved keeps the branch.
#if defined(__wasm__)
#define PINTALUZ_KEEP_BRANCH() __asm__ volatile("")
#else
#define PINTALUZ_KEEP_BRANCH()
#endif

namespace pintaluz {

namespace {

using i64 = std::int64_t;

// The pixel operations, one type per mode so that each loop is compiled for
// its mode alone.
struct CopyOp {
    std::uint32_t word;
    void pixel(std::uint32_t& p) const { p = word; }
    // Four words a step, which compilers make one vector store, and the last
    // four again over the end: a wide pen's short spans cost a few stores.
    void span(std::uint32_t* p, int n) const {
        if (n < 4) {
            for (int i = 0; i < n; ++i) p[i] = word;
            return;
        }
        for (int i = 0; i + 4 <= n; i += 4)
            for (int k = 0; k < 4; ++k) p[i + k] = word;
        for (int k = 0; k < 4; ++k) p[n - 4 + k] = word;
    }
};

struct InvertOp {
    void pixel(std::uint32_t& p) const { p ^= 0x00ffffffu; }
    // Four words a step too, then the rest one by one.
    void span(std::uint32_t* p, int n) const {
        int i = 0;
        for (; i + 4 <= n; i += 4)
            for (int k = 0; k < 4; ++k) p[i + k] ^= 0x00ffffffu;
        for (; i < n; ++i) p[i] ^= 0x00ffffffu;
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
#elif defined(__wasm__)
    // The browser checks each conversion of a float to an integer by
    // converting back. Added to 1.5 * 2^52 instead, the value is rounded to
    // a whole number, halves to even, and left in the sum's low bits. Below
    // 2^30 in size a float rounds to below 2^30 too.
    if (!(std::fabs(v) < 1073741824.0f)) return std::numeric_limits<int>::min();
    return static_cast<int>(static_cast<std::uint32_t>(bitCast<std::uint64_t>(double(v) + 0x1.8p52)));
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
            PINTALUZ_KEEP_BRANCH();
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

    // The pixels of row y on a buffer `width` wide, xl to xr; false when none.
    bool pixels(int y, int width, int& xl, int& xr) const {
        double left, right;
        if (!row(y, left, right)) return false;
        const double l = std::max(0.0, std::ceil(left));
        const double rr = std::min(width - 1.0, std::floor(right));
        if (l > rr) return false;
        xl = static_cast<int>(l);
        xr = static_cast<int>(rr);
        return true;
    }
};

// The spans of a wide line, one per row from the top, and the rectangle they cover.
class SpanRect {
public:
    explicit SpanRect(int width) : x0_(width) {}
    template <class Op>
    void fill(const PixelView& v, int y, int xl, int xr, Op op) {
        op.span(v.bits + static_cast<std::ptrdiff_t>(y) * v.stride + xl, xr - xl + 1);
        x0_ = std::min(x0_, xl);
        x1_ = std::max(x1_, xr + 1);
        if (y0_ < 0) y0_ = y;
        y1_ = y + 1;
    }
    PixelRect rect() const { return y0_ < 0 ? PixelRect{} : PixelRect{x0_, y0_, x1_, y1_}; }

private:
    int x0_, x1_ = 0, y0_ = -1, y1_ = 0;
};

// The wide line in exact integers, for lines of ordinary size: the same
// pixels as Capsule, whose double-precision formulas are the definition.
//
// In half pixels the ends' centres are (ax, ay) and (bx, by), row y lies
// t = 2y - ay from the first, and the pen is w across. A cap covers
// |2X - cx| <= isqrt(w^2 - t^2) (t from its own centre): the formulas'
// cx -+ sqrt(q) is either exact or farther from a whole number than their
// rounding, so it gives the same pixels. The band's four edges are fractions
// (the two across it with -+ sqrt(w^2 E), E = dx^2 + dy^2), kept as quotient
// and remainder and stepped row by row. With the ends within the clipping
// margin of a buffer up to kExactMaxSide, and the width up to kExactMaxWidth,
// the formulas' error (at most 7 roundings of the largest term) is below
// 2^-16 of the least distance from a fraction that is not whole to a whole
// number; an irrational edge is taken only when its root lies at least 2^-10
// from a whole number, over a hundred times that error. Such an edge rounds
// as the formula does. An edge that is exactly whole may round either way in
// the formulas, so each row carries both outcomes, and a row whose pixels
// would differ between them is drawn by Capsule itself.
constexpr int kExactMaxWidth = 1024;
constexpr int kExactMaxSide = 16384;

inline i64 floorDiv(i64 a, i64 b) {  // b > 0
    const i64 q = a / b;
    return a % b < 0 ? q - 1 : q;
}

// floor(sqrt(n)) for 0 <= n < 2^62.
inline i64 isqrt(i64 n) {
    i64 s = static_cast<i64>(std::sqrt(static_cast<double>(n)));
    while (s * s > n) --s;
    while ((s + 1) * (s + 1) <= n) ++s;
    return s;
}

// x = num / den for the current row (den > 0), as floor and remainder.
struct Edge {
    i64 q = 0, rem = 0, den = 1, stepQ = 0, stepRem = 0;
    Edge(i64 num, i64 d, i64 step) : den(d) {
        q = floorDiv(num, d);
        rem = num - q * d;
        stepQ = floorDiv(step, d);
        stepRem = step - stepQ * d;
    }
    void next() {
        q += stepQ;
        rem += stepRem;
        if (rem >= den) {
            rem -= den;
            ++q;
        }
    }
};

// The caps' half-widths in half pixels, isqrt(w^2 - t^2) for t = 0..w, each
// from the one before without a root; kept for the last width drawn, since
// a figure draws all its lines with one pen.
const std::int32_t* capHalfWidths(int w) {
    thread_local int cached = 0;
    thread_local std::int32_t table[kExactMaxWidth + 1];
    if (cached != w) {
        const i64 w2 = i64{w} * w;
        i64 s = 0;
        for (i64 t = w; t >= 0; --t) {
            while ((s + 1) * (s + 1) <= w2 - t * t) ++s;
            table[t] = static_cast<std::int32_t>(s);
        }
        cached = w;
    }
    return table;
}

template <class Op>
bool drawWideExact(const PixelView& v, i64 xa, i64 ya, i64 xb, i64 yb, int width, Op op,
                   PixelRect& out) {
    const i64 w = width, sh = width % 2 == 0 ? -1 : 0;
    const i64 ax = 2 * xa + sh, ay = 2 * ya + sh, bx = 2 * xb + sh, by = 2 * yb + sh;
    const i64 dx = bx - ax, dy = by - ay;
    const i64 top = std::max<i64>(0, (std::min(ay, by) - w + 1) >> 1);
    const i64 bottom = std::min<i64>(v.height - 1, (std::max(ay, by) + w) >> 1);
    if (top > bottom) {
        out = {};
        return true;
    }
    constexpr i64 kNone = std::numeric_limits<i64>::max() / 4;
    const i64 lastX = v.width - 1;
    const std::int32_t* const half = capHalfWidths(width);
    SpanRect rect(v.width);
    // The caps' pixels in row y: |2X - cx| <= half[|2y - cy|].
    auto caps = [&](i64 y, i64& l, i64& r) {
        l = kNone;
        r = -kNone;
        bool any = false;
        const i64 ta = 2 * y - ay, tb = 2 * y - by;
        if (ta >= -w && ta <= w) {
            const i64 h = half[ta < 0 ? -ta : ta];
            l = (ax - h + 1) >> 1;
            r = (ax + h) >> 1;
            any = true;
        }
        if (tb >= -w && tb <= w) {
            const i64 h = half[tb < 0 ? -tb : tb];
            l = std::min(l, (bx - h + 1) >> 1);
            r = std::max(r, (bx + h) >> 1);
            any = true;
        }
        return any;
    };
    auto put = [&](i64 y, i64 l, i64 r) {
        l = std::max<i64>(l, 0);
        r = std::min(r, lastX);
        if (l <= r) rect.fill(v, static_cast<int>(y), static_cast<int>(l), static_cast<int>(r), op);
    };

    if (dx == 0) {
        // Vertical, where the formulas are exact: between the ends the band
        // [ax - w, ax + w], which holds the caps' spans; beyond them the caps.
        const i64 bandL = (ax - w + 1) >> 1, bandR = (ax + w) >> 1;
        const i64 y0 = (std::min(ay, by) + 1) >> 1, y1 = std::max(ay, by) >> 1;
        for (i64 y = top; y <= bottom; ++y) {
            i64 l = bandL, r = bandR;
            if (y < y0 || y > y1) caps(y, l, r);
            put(y, l, r);
        }
        out = rect.rect();
        return true;
    }
    if (dy == 0) {
        // Horizontal, exact too: the band from end to end in every row.
        const i64 bandL = (std::min(ax, bx) + 1) >> 1, bandR = std::max(ax, bx) >> 1;
        for (i64 y = top; y <= bottom; ++y) {
            i64 l, r;
            caps(y, l, r);
            put(y, std::min(l, bandL), std::max(r, bandR));
        }
        out = rect.rect();
        return true;
    }

    const i64 e = dx * dx + dy * dy, kk = w * w * e, k = isqrt(kk);
    const bool irrational = k * k != kk;
    if (irrational && 1024 * std::min(kk - k * k, (k + 1) * (k + 1) - kk) < 2 * k + 2) return false;
    const i64 irr = irrational ? 1 : 0;
    const i64 sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
    const i64 adx = dx * sx, ady = dy * sy;
    const i64 t = 2 * top - ay;
    // Along: x = (ax*|dx| - sx*t*dy + {0 or E, the farther first when dx < 0}) / 2|dx|.
    const i64 alongLo = ax * adx - sx * t * dy - (sx < 0 ? e : 0);
    const i64 stepAlong = -2 * sx * dy, denAlong = 2 * adx;
    Edge a(alongLo, denAlong, stepAlong), c(alongLo + e, denAlong, stepAlong);
    // Across: x = (ax*|dy| + sy*t*dx -+ sqrt(kk)) / 2|dy|; with an irrational
    // root the lower one is (... - k - 1 + fraction), the upper (... + k + fraction).
    const i64 acrossMid = ax * ady + sy * t * dx;
    const i64 lowAcross = acrossMid - k - irr, stepAcross = 2 * sy * dx, denAcross = 2 * ady;
    Edge b(lowAcross, denAcross, stepAcross), d(acrossMid + k, denAcross, stepAcross);

    // The middle rows, n = y - top from m0 to m1, where an irrational band
    // is [b, d] with both along edges a pixel or more outside it: there it
    // holds the caps (they lie between the across edges) and its pixels
    // are ceil(b) to floor(d), whichever way a tie of a or c rounds. In
    // whole numbers a <= b - 1 and c >= d + 1 are n*p <= q1 and n*p >= q2.
    const i64 rows = bottom - top + 1;
    i64 m0 = rows, m1 = rows - 1;
    if (irrational) {
        i64 p = stepAlong * denAcross - stepAcross * denAlong;
        i64 q1 = (lowAcross - denAcross) * denAlong - alongLo * denAcross;
        i64 q2 = (acrossMid + k + 1 + denAcross) * denAlong - (alongLo + e) * denAcross;
        if (p < 0) {
            p = -p;
            q1 = -q1;
            q2 = -q2;
            std::swap(q1, q2);
        }
        // Now q2 <= n*p <= q1.
        const i64 lo = std::max<i64>(0, -floorDiv(-q2, p)), hi = std::min(rows - 1, floorDiv(q1, p));
        if (lo <= hi) {
            m0 = lo;
            m1 = hi;
        }
    }

    std::optional<Capsule> formulas;
    for (i64 y = top, n = 0; y <= bottom; ++y, ++n, a.next(), b.next(), c.next(), d.next()) {
        if (n >= m0 && n <= m1) {
            put(y, b.q + 1, d.q);
            continue;
        }
        i64 l, r;
        const bool capped = caps(y, l, r);
        // The band's left pixel is ceil(max(a, b)): q + 1 but for a whole
        // value, which rounds to q or q + 1; its right, floor(min(c, d)).
        const i64 leftLo = std::max(a.q + (a.rem != 0), b.q + ((b.rem | irr) != 0));
        const i64 leftHi = std::max(a.q, b.q) + 1;
        const i64 rightLo = std::min(c.q - (c.rem == 0), d.q - ((d.rem | irr) == 0));
        const i64 rightHi = std::min(c.q, d.q);
        if (leftHi <= rightLo) {
            // The band has pixels whichever way a tie rounds.
            const i64 l2 = std::min(l, leftLo), r2 = std::max(r, rightHi);
            if (l2 == std::min(l, leftHi) && r2 == std::max(r, rightLo)) {
                put(y, l2, r2);
                continue;
            }
        } else if ((capped && l <= leftLo && r >= rightHi) || leftLo >= rightHi + 2 ||
                   (!capped && leftLo > rightHi)) {
            // Within the caps, or no band in this row (left > right + 1 in
            // the formulas too), or nothing at all.
            put(y, l, r);
            continue;
        }
        if (!formulas)
            formulas.emplace(static_cast<double>(ax) * 0.5, static_cast<double>(ay) * 0.5,
                             static_cast<double>(bx) * 0.5, static_cast<double>(by) * 0.5, w * 0.5);
        int xl, xr;
        if (formulas->pixels(static_cast<int>(y), v.width, xl, xr))
            rect.fill(v, static_cast<int>(y), xl, xr, op);
    }
    out = rect.rect();
    return true;
}

// One span per row, so that each pixel is touched once.
template <class Op>
PixelRect drawWide(const PixelView& v, double xa, double ya, double xb, double yb, int width,
                   Op op) {
    if (!allFinite(xa, ya, xb, yb)) return {};
    const double r = width * 0.5;
    // Only the part of the segment within r of the buffer can reach it; the
    // caps of the cut ends then lie wholly outside.
    const double m = r + 2.0;
    if (width <= kExactMaxWidth && v.width <= kExactMaxSide && v.height <= kExactMaxSide) {
        // Both ends within the margin: the clipping would keep them as they are.
        const double x0 = -m, y0 = -m, x1 = v.width - 1.0 + m, y1 = v.height - 1.0 + m;
        PixelRect rect;
        if (xa >= x0 && xa <= x1 && xb >= x0 && xb <= x1 && ya >= y0 && ya <= y1 && yb >= y0 &&
            yb <= y1 &&
            drawWideExact(v, static_cast<i64>(xa), static_cast<i64>(ya), static_cast<i64>(xb),
                          static_cast<i64>(yb), width, op, rect))
            return rect;
    }
    if (!clipToBox(xa, ya, xb, yb, -m, -m, v.width - 1.0 + m, v.height - 1.0 + m)) return {};
    // An even width is centred on the corner (X, Y) rather than on the
    // pixel's centre: it takes w/2 rows above the line's row and w/2 - 1
    // below (the same for columns, to the left), so a horizontal or vertical
    // stroke is exactly w pixels across.
    const double shift = width % 2 == 0 ? -0.5 : 0.0;
    const Capsule c(xa + shift, ya + shift, xb + shift, yb + shift, r);

    const double top = std::max(0.0, std::ceil(std::min(c.ay, c.by) - r));
    const double bottom = std::min(v.height - 1.0, std::floor(std::max(c.ay, c.by) + r));
    if (top > bottom) return {};
    SpanRect rect(v.width);
    for (int y = static_cast<int>(top), yEnd = static_cast<int>(bottom); y <= yEnd; ++y) {
        int xl, xr;
        if (c.pixels(y, v.width, xl, xr)) rect.fill(v, y, xl, xr, op);
    }
    return rect.rect();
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
    if (view.bits != nullptr && view.width > 0 && view.height > 0) {
        const int xa = roundToInt(x1), ya = roundToInt(y1);
        const int xb = roundToInt(x2), yb = roundToInt(y2);
        const auto w = static_cast<unsigned>(view.width), h = static_cast<unsigned>(view.height);
        // Both ends on the buffer: straight to the pixels, without the
        // clipping's tests in double precision. Unsigned, so that a negative
        // end point fails the same test.
        if (static_cast<unsigned>(xa) < w && static_cast<unsigned>(xb) < w &&
            static_cast<unsigned>(ya) < h && static_cast<unsigned>(yb) < h) {
            if (xa == xb && ya == yb) return {};
            const CopyOp copy{rgb | 0xff000000u};
            if (penWidth <= 1) {
                if (mode == DrawMode::Copy) return walkInside(view, xa, ya, xb, yb, copy);
                if (mode == DrawMode::Invert) return walkInside(view, xa, ya, xb, yb, InvertOp{});
                return {};
            }
            if (mode != DrawMode::Copy && mode != DrawMode::Invert) return {};
            if (penWidth <= kExactMaxWidth && view.width <= kExactMaxSide && view.height <= kExactMaxSide) {
                PixelRect rect;
                const bool done = mode == DrawMode::Copy
                                      ? drawWideExact(view, xa, ya, xb, yb, penWidth, copy, rect)
                                      : drawWideExact(view, xa, ya, xb, yb, penWidth, InvertOp{}, rect);
                if (done) return rect;
            }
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
