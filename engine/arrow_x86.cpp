#include "engine/arrow_x86.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

#include <cstddef>

// Each line's four coordinates (x1, y1, x2, y2) are side by side in memory.
static_assert(offsetof(pintaluz::LineShape, y2) == 3 * sizeof(float));

namespace pintaluz::detail::x86 {

namespace {

constexpr float kSmall = 0x1p125f;  // as in turtle.cpp

// All coordinates within kSmall in size (false for NaN).
inline bool smallSse(const Sprite& t) {
    const __m128 mask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 limit = _mm_set1_ps(kSmall);
    __m128 ok = _mm_castsi128_ps(_mm_set1_epi32(-1));
    for (const LineShape& l : t)
        ok = _mm_and_ps(ok, _mm_cmple_ps(_mm_and_ps(_mm_loadu_ps(&l.x1), mask), limit));
    return _mm_movemask_ps(ok) == 0xf;
}

}  // namespace

// Asked before main too (the arrow's functions are chosen then), maybe before
// the library's own start-up has read the processor's features.
bool hasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

// l.x = round(ox + (x - px)), as placeLines in turtle.cpp.
bool placeSse2(Sprite& t, double ox, double oy) {
    if (!smallSse(t)) return false;
    const __m128d o = _mm_set_pd(oy, ox);
    const __m128d p = _mm_set_pd(double(t[0].y1), double(t[0].x1));
    for (LineShape& l : t) {
        const __m128 v = _mm_loadu_ps(&l.x1);
        const __m128d a = _mm_add_pd(o, _mm_sub_pd(_mm_cvtps_pd(v), p));
        const __m128d b = _mm_add_pd(o, _mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), p));
        _mm_storeu_ps(&l.x1, _mm_movelh_ps(_mm_cvtpd_ps(a), _mm_cvtpd_ps(b)));
    }
    return true;
}

// x = round((dx*c - dy*s) + px), y = round((dx*s + dy*c) + py) with d the
// rounded difference to the pivot, as turnLines in turtle.cpp: dy*(-s)
// added is dy*s subtracted, and a sum does not depend on its order.
bool turnSse2(Sprite& t, double c, double s) {
    if (!smallSse(t)) return false;
    const __m128d p = _mm_set_pd(double(t[0].y1), double(t[0].x1));
    const __m128d cc = _mm_set1_pd(c), ss = _mm_set_pd(s, -s);
    auto turn = [&](__m128d v) {
        const __m128d d = _mm_cvtps_pd(_mm_cvtpd_ps(_mm_sub_pd(v, p)));
        const __m128d swapped = _mm_shuffle_pd(d, d, 1);
        return _mm_cvtpd_ps(_mm_add_pd(_mm_add_pd(_mm_mul_pd(d, cc), _mm_mul_pd(swapped, ss)), p));
    };
    for (LineShape& l : t) {
        const __m128 v = _mm_loadu_ps(&l.x1);
        const __m128 a = turn(_mm_cvtps_pd(v)), b = turn(_mm_cvtps_pd(_mm_movehl_ps(v, v)));
        _mm_storeu_ps(&l.x1, _mm_movelh_ps(a, b));
    }
    return true;
}

// The same with four coordinates per vector. No FMA: only what AVX2 adds.
__attribute__((target("avx2"))) bool placeAvx2(Sprite& t, double ox, double oy) {
    if (!smallSse(t)) return false;
    const __m256d o = _mm256_set_pd(oy, ox, oy, ox);
    const __m256d p = _mm256_set_pd(double(t[0].y1), double(t[0].x1), double(t[0].y1), double(t[0].x1));
    for (LineShape& l : t) {
        const __m256d v = _mm256_cvtps_pd(_mm_loadu_ps(&l.x1));
        _mm_storeu_ps(&l.x1, _mm256_cvtpd_ps(_mm256_add_pd(o, _mm256_sub_pd(v, p))));
    }
    return true;
}

__attribute__((target("avx2"))) bool turnAvx2(Sprite& t, double c, double s) {
    if (!smallSse(t)) return false;
    const __m256d p = _mm256_set_pd(double(t[0].y1), double(t[0].x1), double(t[0].y1), double(t[0].x1));
    const __m256d cc = _mm256_set1_pd(c), ss = _mm256_set_pd(s, -s, s, -s);
    for (LineShape& l : t) {
        const __m256d v = _mm256_cvtps_pd(_mm_loadu_ps(&l.x1));
        const __m256d d = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_sub_pd(v, p)));
        const __m256d swapped = _mm256_permute_pd(d, 0x5);
        const __m256d r = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(d, cc), _mm256_mul_pd(swapped, ss)), p);
        _mm_storeu_ps(&l.x1, _mm256_cvtpd_ps(r));
    }
    return true;
}

}  // namespace pintaluz::detail::x86

#endif
