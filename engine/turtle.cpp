#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

#include "engine/arithmetic.h"
#include "engine/arrow.h"
#include "engine/arrow_wasm.h"
#include "engine/arrow_x86.h"
#include "engine/commands.h"
#include "engine/internal.h"
#include "engine/trig.h"

namespace pintaluz {

void CalcularCentro(Engine& e) {
    (void)e.turtle();  // what waits was placed from the old origin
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

bool detail::placeArrowExact(Sprite& t, float x, float y, double ox, double oy) {
    if (placeArrowSmall(t, ox, oy)) return true;
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    return changeIfFinite(t, [&](Sprite& out) { placeLines(out, ox, oy, Exact{}); });
}

// Changes wait in the log only from an exact arrow that is small: every
// coordinate within 2^100 of the pivot's first end point, taken as (px, py),
// and the pivot within 2^102 of zero; and only places (ox, oy) below 2^102
// in size (Frente's common case: |n|, |posX|, |posY|, |originX| <= kNear
// give |ox| <= 2^100 + 2^101) and turns. Let E be the largest Euclidean
// distance of an end point from the pivot, u = 2^-24. A place rounds ox +
// (x - px) and ox alone (the new pivot, below 2^102 again) once each, so a
// distance grows by at most its own rounding and two of 2^102: E' <= E(1 +
// 2u) + 2^80. A turn rounds the difference to the pivot (E(1 + u)), rotates
// it by a cosine and sine whose squares add to 1 within 2^-51, and rounds
// the sum with the pivot, which stays where it is: E' <= E(1 + 3u) + 2^80.
// From E <= 2^100.5, after n <= 2^24 changes E < (1 + 4u)^n (2^100.5 +
// n 2^80) < e^4 2^104.1 < 2^110, so every coordinate stays below 2^111, far
// inside kSmall: each change, made then, would have taken the small path and
// could not have been refused. Replayed later in the same order by the same
// functions, they give the same bits.
namespace {

constexpr double kDeferredSpread = 0x1p100;
constexpr std::size_t kMaxArrowLog = std::size_t(1) << 24;
static_assert(Engine::kArrowLogLimit <= kMaxArrowLog);

bool smallForDeferring(const Sprite& t) {
    const double px = t[0].x1, py = t[0].y1;
    if (!(std::fabs(px) <= detail::kDeferredPlace && std::fabs(py) <= detail::kDeferredPlace)) return false;
    for (const LineShape& l : t)
        if (!(std::fabs(double(l.x1) - px) <= kDeferredSpread && std::fabs(double(l.y1) - py) <= kDeferredSpread &&
              std::fabs(double(l.x2) - px) <= kDeferredSpread && std::fabs(double(l.y2) - py) <= kDeferredSpread))
            return false;
    return true;
}

// Room for entries from chunk k on; false when it cannot be had.
bool openRoom(detail::ArrowLog& log, std::size_t k) {
    const std::size_t first = k * detail::ArrowLog::kChunk;
    if (first >= log.limit) return false;
    if (k == log.chunks.size()) {
        constexpr std::size_t bytes = detail::ArrowLog::kChunk * sizeof(std::uint64_t);
        auto* room = static_cast<std::uint64_t*>(log.memory.take ? log.memory.take(bytes)
                                                                 : new (std::nothrow) std::uint64_t[detail::ArrowLog::kChunk]);
        bool kept = false;
        if (room) {
            try {
                log.chunks.push_back(room);
                kept = true;
            } catch (const std::bad_alloc&) {
                if (log.memory.give) log.memory.give(room, bytes);
                else delete[] room;
            }
        }
        if (!kept) {
            log.deferring = false;  // every change at once from now on, as when watched
            return false;
        }
    }
    std::uint64_t* start = log.chunks[k];
    log.chunk = k;
    log.at = start;
    log.end = start + std::min(detail::ArrowLog::kChunk, log.limit - first);
    if (k == 0) log.begin = start;
    return true;
}

void closeRoom(detail::ArrowLog& log) {
    log.at = log.end = log.begin = nullptr;
    log.chunk = 0;
}

}  // namespace

void detail::replayArrow(const Engine& e) {
    ArrowLog& log = e.arrowLog_;
    Sprite& t = e.turtle_;
    const double originX = e.state.originX, originY = e.state.originY;
    for (std::size_t k = 0; k <= log.chunk; ++k) {
        const std::uint64_t* p = log.chunks[k];
        const std::uint64_t* stop = k == log.chunk ? log.at : p + ArrowLog::kChunk;
        for (; p != stop; ++p) {
            const auto first = std::uint32_t(*p), second = std::uint32_t(*p >> 32);
            if (first == kTurnMark) {
                const SinCos cs = headingSinCos(bitCast<float>(second));
                if (!arrowFns.turn(t, cs.c, cs.s)) (void)turnExact(t, cs.c, cs.s);
            } else {
                const float x = bitCast<float>(first), y = bitCast<float>(second);
                const double ox = originX + double(x), oy = originY - double(y);
                if (!arrowFns.place(t, ox, oy)) (void)placeArrowExact(t, x, y, ox, oy);
            }
        }
    }
    // Exact again; the next change looks at the arrow before it waits.
    closeRoom(log);
}

bool detail::deferSlow(Engine& e, std::uint64_t entry) {
    ArrowLog& log = ArrowAccess::log(e);
    if (log.pending()) {
        if (openRoom(log, log.chunk + 1)) {
            *log.at++ = entry;
            return true;
        }
        // Full, or no memory for more. A replay runs the changes back to
        // back, each waiting for the one before (about three times the
        // cost of making them as they come, between the others' work): a
        // run of changes longer than the log says that more may come, so
        // from here on they are made at once.
        replayArrow(e);
        log.deferring = false;
        return false;
    }
    if (!smallForDeferring(ArrowAccess::exact(e)) || !openRoom(log, 0)) return false;
    *log.at++ = entry;
    return true;
}

// Cheaper than filling the log and replaying it all (see deferSlow).
void Engine::expectArrowChanges(std::uint64_t count) {
    detail::ArrowLog& log = arrowLog_;
    if (!log.deferring) return;
    const std::uint64_t used =
        log.pending() ? log.chunk * detail::ArrowLog::kChunk + std::uint64_t(log.at - log.chunks[log.chunk]) : 0;
    if (count <= log.limit - used) return;
    (void)turtle();
    log.deferring = false;
}

void Engine::setTurtle(const Sprite& t) {
    closeRoom(arrowLog_);
    turtle_ = t;
}

void detail::ArrowLog::release() {
    for (std::uint64_t* c : chunks) {
        if (memory.give) memory.give(c, kChunk * sizeof(std::uint64_t));
        else delete[] c;
    }
    chunks.clear();
    closeRoom(*this);
}

void Engine::watchArrow(bool watched, std::size_t logLimit, detail::ArrowLogMemory memory) {
    (void)turtle();
    arrowLog_.release();
    arrowLog_.memory = memory;
    arrowLog_.deferring = !watched;
    arrowLog_.limit = std::min(logLimit, kMaxArrowLog);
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
    if (detail::defer(e, detail::turnEntry(a))) [[likely]] {
        e.state.heading = g;
        return;
    }
    const detail::SinCos cs = detail::headingSinCos(a);
    const double c = cs.c, s = cs.s;
    Sprite& t = detail::ArrowAccess::exact(e);
    if (detail::arrowFns.turn(t, c, s)) [[likely]] {
    } else if (!turnExact(t, c, s)) return;
    e.state.heading = g;
}

void Inicio(Engine& e) {
    Pular(e, 0, 0);
    e.state.heading = 0;
    const double ox = e.state.originX, oy = e.state.originY;
    // Every coordinate is written here but the pivot's second end point.
    // When the pivot's two end points were the same bits as the log began,
    // the log need not run: each place and each turn, on every path (plain,
    // exact, SSE2, AVX2, SIMD128), maps both through the same operations
    // with the same pivot, and none that waited could have been refused, so
    // they stay the same bits. Something waits after Pular only when its
    // place waited too, the last: it leaves the pivot at (ox + 0.0) + (x - x)
    // rounded, x - x being +0.
    // Otherwise what waited runs first.
    detail::ArrowLog& log = detail::ArrowAccess::log(e);
    const LineShape& pivot = detail::ArrowAccess::exact(e)[0];  // as the log began, while it waits
    const bool drop = log.pending() && bitCast<std::uint32_t>(pivot.x1) == bitCast<std::uint32_t>(pivot.x2) &&
                      bitCast<std::uint32_t>(pivot.y1) == bitCast<std::uint32_t>(pivot.y2);
    if (drop) closeRoom(log);
    Sprite& t = e.turtle();
    if (drop) {
        t[0].x2 = f32((ox + double(0.0f)) + 0.0);
        t[0].y2 = f32((oy - double(0.0f)) + 0.0);
    }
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
    for (int i = 1; i <= 4; ++i) detail::ArrowAccess::style(e)[std::size_t(i)].visible = false;
}

void Visivel(Engine& e) {
    for (int i = 1; i <= 4; ++i) detail::ArrowAccess::style(e)[std::size_t(i)].visible = true;
}

}  // namespace pintaluz
