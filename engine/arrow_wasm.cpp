#include "engine/arrow_wasm.h"

#if defined(__wasm_simd128__)

#include <wasm_simd128.h>

#include <cstddef>

// Each line's four coordinates (x1, y1, x2, y2) are side by side in memory.
static_assert(offsetof(pintaluz::LineShape, y2) == 3 * sizeof(float));

namespace pintaluz::detail::wasm {

namespace {

constexpr float kSmall = 0x1p125f;  // as in turtle.cpp

// The five lines' coordinates, four to a vector; false, with nothing to use,
// unless all of them are within kSmall in size (false for NaN). Every
// conversion below then rounds exactly and stays finite, so the vector
// instructions' freedom with NaN bits never shows.
inline bool loadSmall(const Sprite& t, v128_t (&v)[5]) {
    const v128_t limit = wasm_f32x4_splat(kSmall);
    v128_t ok = wasm_i32x4_splat(-1);
    for (std::size_t i = 0; i < 5; ++i) {
        v[i] = wasm_v128_load(&t[i].x1);
        ok = wasm_v128_and(ok, wasm_f32x4_le(wasm_f32x4_abs(v[i]), limit));
    }
    return wasm_i32x4_all_true(ok);
}

// Hides a value from the optimiser. Left to itself, clang folds a demotion
// followed by a promotion into two lanes done one at a time, with their
// extractions and insertions: twice the instructions of the vector pair.
inline v128_t opaque(v128_t v) {
    __asm__("" : "+r"(v));
    return v;
}

inline v128_t lowPair(v128_t v) { return wasm_f64x2_promote_low_f32x4(v); }
inline v128_t highPair(v128_t v) { return wasm_f64x2_promote_low_f32x4(wasm_i64x2_shuffle(v, v, 1, 1)); }
// Two pairs rounded to single, side by side again.
inline v128_t join(v128_t a, v128_t b) {
    return wasm_i64x2_shuffle(wasm_f32x4_demote_f64x2_zero(a), wasm_f32x4_demote_f64x2_zero(b), 0, 2);
}

}  // namespace

bool hasSimd128() { return true; }

// l.x = round(ox + (x - px)), as placeLines in turtle.cpp.
bool placeSimd128(Sprite& t, double ox, double oy) {
    v128_t v[5];
    if (!loadSmall(t, v)) return false;
    const v128_t o = wasm_f64x2_make(ox, oy);
    const v128_t p = lowPair(v[0]);
    for (std::size_t i = 0; i < 5; ++i) {
        const v128_t a = wasm_f64x2_add(o, wasm_f64x2_sub(lowPair(v[i]), p));
        const v128_t b = wasm_f64x2_add(o, wasm_f64x2_sub(highPair(v[i]), p));
        wasm_v128_store(&t[i].x1, join(a, b));
    }
    return true;
}

// x = round((dx*c - dy*s) + px), y = round((dx*s + dy*c) + py) with d the
// rounded difference to the pivot, as turnLines in turtle.cpp: dy*(-s)
// added is dy*s subtracted, and a sum does not depend on its order.
bool turnSimd128(Sprite& t, double c, double s) {
    v128_t v[5];
    if (!loadSmall(t, v)) return false;
    const v128_t p = lowPair(v[0]);
    const v128_t cc = wasm_f64x2_splat(c), ss = wasm_f64x2_make(-s, s);
    auto turn = [&](v128_t x) {
        const v128_t d = lowPair(opaque(wasm_f32x4_demote_f64x2_zero(wasm_f64x2_sub(x, p))));
        const v128_t swapped = wasm_i64x2_shuffle(d, d, 1, 0);
        return wasm_f64x2_add(wasm_f64x2_add(wasm_f64x2_mul(d, cc), wasm_f64x2_mul(swapped, ss)), p);
    };
    // The barrier would leave the five lines a loop; unrolled, as before it.
#pragma clang loop unroll(full)
    for (std::size_t i = 0; i < 5; ++i) wasm_v128_store(&t[i].x1, join(turn(lowPair(v[i])), turn(highPair(v[i]))));
    return true;
}

}  // namespace pintaluz::detail::wasm

#else

namespace pintaluz::detail::wasm {

bool hasSimd128() { return false; }
bool placeSimd128(Sprite&, double, double) { return false; }
bool turnSimd128(Sprite&, double, double) { return false; }

}  // namespace pintaluz::detail::wasm

#endif
