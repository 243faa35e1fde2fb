#pragma once
// a - b*c rounded once to single, worked out with integers only: the slow,
// obviously exact way to check the engine's fast one.

#include <cmath>
#include <cstdint>
#include <limits>

namespace pintaluz::testing {

using u128 = unsigned __int128;
using i128 = __int128;

inline int bitLength(u128 v) {
    int n = 0;
    while (v) {
        v >>= 1;
        ++n;
    }
    return n;
}

// |x| == m * 2^e with m an integer below 2^53.
inline void splitDouble(double x, u128& m, int& e) {
    if (x == 0) {
        m = 0;
        e = 0;
        return;
    }
    int ex = 0;
    const double fr = std::frexp(std::fabs(x), &ex);
    m = u128(std::uint64_t(std::ldexp(fr, 53)));
    e = ex - 53;
}

// Rounds x * 2^e0 to the nearest single, ties to even, subnormals and
// overflow included.
inline float roundToSingle(i128 x, int e0) {
    const bool neg = x < 0;
    const u128 u = neg ? u128(-x) : u128(x);
    const int len = bitLength(u);
    const int q = std::max(e0 + len - 24, -149);  // weight of the single's last bit
    double mag;
    if (q <= e0) {
        mag = std::ldexp(double(std::uint64_t(u)), e0);  // fits 24 bits: exact
    } else {
        const int shift = q - e0;
        u128 keep = 0;
        if (shift <= len) {
            keep = u >> shift;
            const u128 rem = u & ((u128(1) << shift) - 1);
            const u128 half = u128(1) << (shift - 1);
            if (rem > half || (rem == half && (keep & 1))) ++keep;
        }
        mag = std::ldexp(double(std::uint64_t(keep)), q);
    }
    float r;
    if (mag >= 0x1p128) r = std::numeric_limits<float>::infinity();
    else r = float(mag);
    return neg ? -r : r;
}

// a - b*c exactly, then rounded once to single. Needs |c| well inside the
// double range.
inline float exactSubMul(float a, float b, double c) {
    u128 ma, mb, mc;
    int ea, eb, ec;
    splitDouble(a, ma, ea);
    splitDouble(b, mb, eb);
    splitDouble(c, mc, ec);
    const u128 mp = mb * mc;  // below 2^106
    const int ep = eb + ec;
    const bool aNeg = std::signbit(a);
    const bool pNeg = std::signbit(b) != std::signbit(c);  // sign of b*c

    if (ma == 0 && mp == 0) {
        // IEEE: the sum of two zeros is -0 only when both are -0.
        const bool negZero = aNeg && !pNeg;
        return negZero ? -0.0f : 0.0f;
    }
    const int topA = ma ? ea + bitLength(ma) : std::numeric_limits<int>::min();
    const int topP = mp ? ep + bitLength(mp) : std::numeric_limits<int>::min();
    const int scale = std::max(topA, topP) - 120;  // the larger term takes 120 bits

    // Each term at `scale`; the smaller one may lose bits below it.
    bool lost = false;
    int lostSign = 0;
    auto place = [&](u128 m, int e, bool neg) -> i128 {
        if (m == 0) return 0;
        u128 v;
        const int sh = e - scale;
        if (sh >= 0) {
            v = m << sh;
        } else if (-sh >= 128) {
            v = 0;
            lost = true;
            lostSign = neg ? -1 : 1;
        } else {
            v = m >> -sh;
            if ((v << -sh) != m) {
                lost = true;
                lostSign = neg ? -1 : 1;
            }
        }
        return neg ? -i128(v) : i128(v);
    };
    const i128 ta = place(ma, ea, aNeg);
    const i128 tp = place(mp, ep, !pNeg);  // minus b*c
    // Lost bits are worth less than one unit at `scale` and the result has
    // more than 100 bits there, so half a unit one place down stands for them.
    const i128 x = 2 * (ta + tp) + (lost ? lostSign : 0);
    if (x == 0) return 0.0f;  // exact cancellation rounds to +0
    return roundToSingle(x, scale - 1);
}

}  // namespace pintaluz::testing
