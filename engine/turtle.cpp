#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/arithmetic.h"
#include "engine/arrow.h"
#include "engine/arrow_wasm.h"
#include "engine/arrow_x86.h"
#include "engine/commands.h"
#include "engine/internal.h"
#include "engine/trig.h"

namespace pintaluz {

void CalcularCentro(Engine& e) {
    const WindowMetrics m = e.host.metrics();
    e.state.originX = f32(std::floor(double(m.outerWidthTwips) / double(m.twipsPerPixelX)) / 2.0);
    const double y = std::nearbyint(std::floor(double(m.outerHeightTwips) / double(m.twipsPerPixelY)) / 2.0);
    // A window beyond 65534 pixels has no 16-bit origin: keep the old one.
    if (y >= -32768 && y <= 32767) e.state.originY = std::int16_t(y);
}

float DirecaoParaRadianos(float g) { return f32((double(g) - 90.0) * kPi / 180.0); }

float RadianosParaGraus(float r) { return f32(double(r) * 180.0 / kPi); }

void Radiano(Engine&, float g) { (void)DirecaoParaRadianos(g); }
void Grau(Engine&, float r) { (void)RadianosParaGraus(r); }

namespace detail {

bool finite(const Sprite& s) {
    for (const LineShape& l : s)
        if (!std::isfinite(l.x1) || !std::isfinite(l.y1) || !std::isfinite(l.x2) || !std::isfinite(l.y2))
            return false;
    return true;
}

SinCos headingSinCosMiss(float g, std::uint32_t set, std::uint64_t key) {
    double c, s;
    crSinCos(DirecaoParaRadianos(g), s, c);
    SinCosCache& cache = sinCosCache;
    cache.key[set][1] = cache.key[set][0];
    cache.value[set][1] = cache.value[set][0];
    cache.key[set][0] = key;
    cache.value[set][0] = SinCos{c, s};
    return SinCos{c, s};
}

}  // namespace detail

namespace {

// While every coordinate involved stays within 2^125 in size, no sum or
// difference below can reach the largest single (three such terms at most),
// so the plain conversion rounds exactly as f32 does and nothing can leave
// the range: the hot paths skip f32's tests. Anything larger takes the slow
// form, which is the definition.
constexpr float kSmall = 0x1p125f;

// Sums of sizes, one per coordinate of a line, bound every size from above
// (a sum of positive terms never rounds below one of them): no comparison per
// coordinate, and four sums side by side.
inline bool small(const Sprite& t) {
    float a = 0, b = 0, c = 0, d = 0;
    for (const LineShape& l : t) {
        a += std::fabs(l.x1);
        b += std::fabs(l.y1);
        c += std::fabs(l.x2);
        d += std::fabs(l.y2);
    }
    return a <= kSmall && b <= kSmall && c <= kSmall && d <= kSmall;
}

// Both end points of every line moved so that the pivot's first end point
// lands on (ox, oy). The pivot moves last, so every line moves by the same
// offset: it is read once.
template <class Round>
void placeLines(Sprite& t, double ox, double oy, Round round) {
    const double px = t[0].x1, py = t[0].y1;
    for (LineShape& l : t) {
        l.x1 = round(ox + (double(l.x1) - px));
        l.y1 = round(oy + (double(l.y1) - py));
        l.x2 = round(ox + (double(l.x2) - px));
        l.y2 = round(oy + (double(l.y2) - py));
    }
}

// Every line turned about the pivot's first end point, which stays put.
template <class Round>
void turnLines(Sprite& t, double c, double s, Round round) {
    const float px = t[0].x1, py = t[0].y1;
    for (LineShape& l : t) {
        const double dx1 = round(double(l.x1) - px), dy1 = round(double(l.y1) - py);
        const double dx2 = round(double(l.x2) - px), dy2 = round(double(l.y2) - py);
        l.x1 = round(dx1 * c - dy1 * s + px);
        l.x2 = round(dx2 * c - dy2 * s + px);
        l.y1 = round(dx1 * s + dy1 * c + py);
        l.y2 = round(dx2 * s + dy2 * c + py);
    }
}

// The plain conversion, exact while everything is small (see kSmall), and
// the definition, for any coordinate. Types, not function pointers, so the
// loops are compiled with the rounding inline.
struct Plain {
    float operator()(double v) const { return static_cast<float>(v); }
};
struct Exact {
    float operator()(double v) const { return f32(v); }
};

// The slow form of a change: on a copy, kept only when every coordinate is finite.
template <class Change>
bool changeIfFinite(Sprite& t, Change change) {
    Sprite out = t;
    change(out);
    if (!detail::finite(out)) return false;
    t = out;
    return true;
}

// The turn in full, for any arrow; apart, so that GirarFace keeps no copy of
// the arrow on its stack.
[[gnu::noinline]] bool turnExact(Sprite& t, double c, double s) {
    return changeIfFinite(t, [&](Sprite& out) { turnLines(out, c, s, Exact{}); });
}

#if defined(__x86_64__) && defined(__GNUC__)
constexpr bool kX86 = true;
#else
constexpr bool kX86 = false;
#endif
#if defined(__wasm__)
constexpr bool kWasm = true;
#else
constexpr bool kWasm = false;
#endif

}  // namespace

namespace detail {

bool arrowPathRuns(ArrowPath p) {
    if constexpr (kX86) {
        if (p == ArrowPath::Avx2) return x86::hasAvx2();
        return p != ArrowPath::Simd128;
    }
    if constexpr (kWasm) {
        if (p == ArrowPath::Simd128) return wasm::hasSimd128();
    }
    return p == ArrowPath::Plain;
}

ArrowPath bestArrowPath() {
    static const ArrowPath best = arrowPathRuns(ArrowPath::Avx2)      ? ArrowPath::Avx2
                                  : arrowPathRuns(ArrowPath::Sse2)    ? ArrowPath::Sse2
                                  : arrowPathRuns(ArrowPath::Simd128) ? ArrowPath::Simd128
                                                                      : ArrowPath::Plain;
    return best;
}

bool placeArrowSmall(Sprite& t, double ox, double oy, ArrowPath p) {
    if (!(std::fabs(ox) <= kSmall && std::fabs(oy) <= kSmall)) return false;
    if constexpr (kX86) {
        if (p == ArrowPath::Avx2) return x86::placeAvx2(t, ox, oy);
        if (p == ArrowPath::Sse2) return x86::placeSse2(t, ox, oy);
    }
    if constexpr (kWasm) {
        if (p == ArrowPath::Simd128) return wasm::placeSimd128(t, ox, oy);
    }
    if (!small(t)) return false;
    placeLines(t, ox, oy, Plain{});
    return true;
}

bool turnArrowSmall(Sprite& t, double c, double s, ArrowPath p) {
    if constexpr (kX86) {
        if (p == ArrowPath::Avx2) return x86::turnAvx2(t, c, s);
        if (p == ArrowPath::Sse2) return x86::turnSse2(t, c, s);
    }
    if constexpr (kWasm) {
        if (p == ArrowPath::Simd128) return wasm::turnSimd128(t, c, s);
    }
    if (!small(t)) return false;
    turnLines(t, c, s, Plain{});
    return true;
}

}  // namespace detail

namespace {

bool placePlain(Sprite& t, double ox, double oy) { return detail::placeArrowSmall(t, ox, oy, detail::ArrowPath::Plain); }
bool turnPlain(Sprite& t, double c, double s) { return detail::turnArrowSmall(t, c, s, detail::ArrowPath::Plain); }

detail::ArrowFns pickArrowFns() {
    switch (detail::bestArrowPath()) {
    case detail::ArrowPath::Avx2:
        if constexpr (kX86) return {detail::x86::placeAvx2, detail::x86::turnAvx2};
        break;
    case detail::ArrowPath::Sse2:
        if constexpr (kX86) return {detail::x86::placeSse2, detail::x86::turnSse2};
        break;
    case detail::ArrowPath::Simd128:
        if constexpr (kWasm) return {detail::wasm::placeSimd128, detail::wasm::turnSimd128};
        break;
    case detail::ArrowPath::Plain:
        break;
    }
    return {placePlain, turnPlain};
}

bool placeChoosing(Sprite& t, double ox, double oy) { return detail::placeArrowSmall(t, ox, oy); }
bool turnChoosing(Sprite& t, double c, double s) { return detail::turnArrowSmall(t, c, s); }

}  // namespace

// Constant, so that it holds from the very start; set once during start-up,
// before any thread could read it.
constinit detail::ArrowFns detail::arrowFns{placeChoosing, turnChoosing};

namespace {
[[maybe_unused]] const bool arrowFnsChosen = (detail::arrowFns = pickArrowFns(), true);
}  // namespace

bool detail::moveArrowExact(Engine& e, float x, float y, double ox, double oy) {
    Sprite& t = e.turtle;
    if (placeArrowSmall(t, ox, oy)) return true;
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    return changeIfFinite(t, [&](Sprite& out) { placeLines(out, ox, oy, Exact{}); });
}

void Pular(Engine& e, float x, float y) {
    if (!detail::moveArrow(e, x, y)) return;
    e.state.posX = x;
    e.state.posY = y;
    e.host.repaintNow();
}

void GirarFace(Engine& e, float g) {
    const float a = detail::toSingle(double(g) - double(e.state.heading) + 90.0);
    if (!std::isfinite(g) || !std::isfinite(a)) return;
    // theta = DirecaoParaRadianos(a); the turn is g - heading.
    const detail::SinCos cs = detail::headingSinCos(a);
    const double c = cs.c, s = cs.s;
    Sprite& t = e.turtle;
    if (detail::arrowFns.turn(t, c, s)) [[likely]] {
    } else if (!turnExact(t, c, s)) return;
    e.state.heading = g;
}

void Inicio(Engine& e) {
    Pular(e, 0, 0);
    e.state.heading = 0;
    const double ox = e.state.originX, oy = e.state.originY;
    Sprite& t = e.turtle;
    t[0].x1 = f32(ox);
    t[0].y1 = f32(oy);
    t[1].x1 = f32(ox);
    t[1].y1 = f32(oy - 10);
    t[2].x1 = f32(ox - 10);
    t[2].y1 = f32(oy + 10);
    t[3].x1 = f32(ox);
    t[3].y1 = f32(oy + 5);
    t[4].x1 = f32(ox + 10);
    t[4].y1 = f32(oy + 10);
    t[4].x2 = f32(ox);
    t[4].y2 = f32(oy - 10);
    for (int i = 1; i <= 3; ++i) {
        t[std::size_t(i)].x2 = t[std::size_t(i + 1)].x1;
        t[std::size_t(i)].y2 = t[std::size_t(i + 1)].y1;
    }
}

void Invisivel(Engine& e) {
    for (int i = 1; i <= 4; ++i) e.turtle[std::size_t(i)].visible = false;
}

void Visivel(Engine& e) {
    for (int i = 1; i <= 4; ++i) e.turtle[std::size_t(i)].visible = true;
}

}  // namespace pintaluz
