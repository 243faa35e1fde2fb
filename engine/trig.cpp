#include "engine/trig.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/double_double.h"

// Each function has two ways. The fast one works in double-double with an
// error bound taken generously (the operations' own bounds are ten to a
// thousand times smaller) and keeps its result only when the whole interval
// the bound allows rounds to one double. Otherwise a fixed-point evaluation
// of 192 bits or more (more again when even that is not enough) decides; an
// argument reduction there uses the bits of 2/pi themselves (Payne-Hanek), so
// it is exact for every double. Sine and cosine of a nonzero double, and the
// arctangent of one, are never a double nor a midpoint between two
// (Lindemann), so the precision needed is always finite.

namespace pintaluz {

namespace {

using dd::DD;

// Worked out with MPFR by tools/trig_tables.cpp.
const std::uint32_t kTwoOverPi[80] = {
    0xa2f9836eu, 0x4e441529u, 0xfc2757d1u, 0xf534ddc0u, 0xdb629599u, 0x3c439041u,
    0xfe5163abu, 0xdebbc561u, 0xb7246e3au, 0x424dd2e0u, 0x06492eeau, 0x09d1921cu,
    0xfe1deb1cu, 0xb129a73eu, 0xe88235f5u, 0x2ebb4484u, 0xe99c7026u, 0xb45f7e41u,
    0x3991d639u, 0x835339f4u, 0x9c845f8bu, 0xbdf9283bu, 0x1ff897ffu, 0xde05980fu,
    0xef2f118bu, 0x5a0a6d1fu, 0x6d367ecfu, 0x27cb09b7u, 0x4f463f66u, 0x9e5fea2du,
    0x7527bac7u, 0xebe5f17bu, 0x3d0739f7u, 0x8a5292eau, 0x6bfb5fb1u, 0x1f8d5d08u,
    0x56033046u, 0xfc7b6babu, 0xf0cfbc20u, 0x9af4361du, 0xa9e39161u, 0x5ee61b08u,
    0x6599855fu, 0x14a06840u, 0x8dffd880u, 0x4d732731u, 0x06061556u, 0xca73a8c9u,
    0x60e27bc0u, 0x8c6b47c4u, 0x19c367cdu, 0xdce8092au, 0x8359c476u, 0x8b961ca6u,
    0xddaf44d1u, 0x5719053eu, 0xa5ff0705u, 0x3f7e33e8u, 0x32c2de4fu, 0x98327dbbu,
    0xc33d26efu, 0x6b1e5ef8u, 0x9f3a1f35u, 0xcaf27f1du, 0x87f12190u, 0x7c7c246au,
    0xfa6ed577u, 0x2d30433bu, 0x15c614b5u, 0x9d19c3c2u, 0xc4ad414du, 0x2c5d000cu,
    0x467d862du, 0x71e39ac6u, 0x9b006233u, 0x7cd2b497u, 0xa7b4d555u, 0x37f63ed7u,
    0x1810a3fcu, 0x764d2a9du};
// pi/2 - 1
const std::uint32_t kHalfPiFraction[40] = {
    0x921fb544u, 0x42d18469u, 0x898cc517u, 0x01b839a2u, 0x52049c11u, 0x14cf98e8u,
    0x04177d4cu, 0x76273644u, 0xa29410f3u, 0x1c6809bbu, 0xdf2a3367u, 0x9a748636u,
    0x605614dbu, 0xe4be286eu, 0x9fc26adau, 0xdaa3848bu, 0xc90b6aecu, 0xc4bcfd8du,
    0xe89885d3u, 0x4c6fdad6u, 0x17feb96du, 0xe80d6fdbu, 0xdc70d7f6u, 0xb5133f4bu,
    0x5d3e4822u, 0xf8963fccu, 0x9250cca3u, 0xd9c8b67bu, 0x8400f971u, 0x42c77e0bu,
    0x31b4906cu, 0x38aba734u, 0xd22c7f51u, 0xfa499ebfu, 0x06caba47u, 0xb9475b2cu,
    0x38c5e6acu, 0x410aa577u, 0x3daa520eu, 0xe12d2cdau};
constexpr double kHalfPi[3] = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54, -0x1.f1976b7ed8fbcp-110};
const double kAtanTable[65][2] = {
    {0x0p+0, 0x0p+0},
    {0x1.fff555bbb729bp-7, -0x1.220c39d4dff5p-61},
    {0x1.ffd55bba97625p-6, -0x1.5ec431444912cp-60},
    {0x1.7fb818430da2ap-5, -0x1.86ef8f794f105p-63},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.3f59f0e7c559dp-4, 0x1.ac4ce285df847p-58},
    {0x1.7ee182602f10fp-4, -0x1.cfb654c0c3d98p-58},
    {0x1.be39ebe6f07c3p-4, 0x1.f7b8f29a05987p-58},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.1e1fafb043727p-3, -0x1.b485914dacf8cp-59},
    {0x1.3d6eee8c6626cp-3, 0x1.61a3b0ce9281bp-57},
    {0x1.5c9811e3ec26ap-3, -0x1.054ab2c010f3dp-58},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.9a6a8e96c8626p-3, 0x1.cf601e7b4348ep-59},
    {0x1.b90d7529260a2p-3, 0x1.17b10d2e0e5abp-61},
    {0x1.d77d5df205736p-3, 0x1.c648d1534597ep-57},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.09dc597d86362p-2, 0x1.62e47390cb865p-56},
    {0x1.18bf5a30bf178p-2, 0x1.30ca4748b1bf9p-57},
    {0x1.278372057ef46p-2, -0x1.077cdd36dfc81p-56},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.44aa436c2af0ap-2, -0x1.5d5e43c55b3bap-56},
    {0x1.530ad9951cd4ap-2, -0x1.2566480884082p-57},
    {0x1.614840309cfe2p-2, -0x1.a725715711fp-56},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.7d5604b63b3f7p-2, 0x1.69c885c2b249ap-56},
    {0x1.8b24d394a1b25p-2, 0x1.b6d0ba3748fa8p-56},
    {0x1.98cd5454d6b18p-2, 0x1.9e6c988fd0a77p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.b3a911da65c6cp-2, 0x1.ae187b1ca504p-56},
    {0x1.c0db4c94ec9fp-2, -0x1.cc1ce70934c34p-56},
    {0x1.cde53432c1351p-2, -0x1.a2cfa4418f1adp-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.e77eb7f175a34p-2, 0x1.0e53dc1bf3435p-56},
    {0x1.f40dd0b541418p-2, -0x1.a3992dc382a23p-57},
    {0x1.0039c73c1a40cp-1, -0x1.b32c949c9d593p-55},
    {0x1.0657e94db30dp-1, -0x1.d5b495f6349e6p-56},
    {0x1.0c6145b5b43dap-1, 0x1.974fa13b5404fp-58},
    {0x1.1255d9bfbd2a9p-1, -0x1.2bdaee1c0ee35p-58},
    {0x1.1835a88be7c13p-1, 0x1.c621cec00c301p-55},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.23b71e2cc9e6ap-1, 0x1.c421c9f38224ep-57},
    {0x1.2958e59308e31p-1, -0x1.09e73b0c6c087p-56},
    {0x1.2ee628406cbcap-1, 0x1.c5d5e9ff0cf8dp-55},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.39c391cd4171ap-1, -0x1.2304331d8bf46p-55},
    {0x1.3f13fb89e96f4p-1, 0x1.ecf8b492644fp-56},
    {0x1.445065b795b56p-1, -0x1.f76d0163f79c8p-56},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.4e8de5bb6ec04p-1, 0x1.4a33dbeb3796cp-55},
    {0x1.538f57b89061fp-1, -0x1.1bb74abda520cp-55},
    {0x1.587d81f732fbbp-1, -0x1.5e5c9d8c5a95p-56},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.6220d115d7b8ep-1, -0x1.2b785350ee8c1p-57},
    {0x1.66d663923e087p-1, -0x1.6ea6febe8bbbap-56},
    {0x1.6b798920b3d99p-1, -0x1.a80386188c50ep-55},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.748978fba8e0fp-1, 0x1.7b2a6165884a1p-59},
    {0x1.78f6bbd5d315ep-1, 0x1.406a08980374p-55},
    {0x1.7d528289fa093p-1, 0x1.560821e2f3aa9p-55},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.85d69576cc2c5p-1, 0x1.6b66e7fc8b8c3p-57},
    {0x1.89ff5ff57f1f8p-1, -0x1.55b9a5e177a1bp-55},
    {0x1.8e17aa99cc05ep-1, -0x1.ec182ab042f61p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};

constexpr double kTwoOverPiD = 0x1.45f306dc9c883p-1;
constexpr double kQuarterPiBelow = 0x1.921fb54442d18p-1;  // below pi/4

thread_local std::uint64_t slowResults = 0;

std::uint64_t bitsOf(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}
double fromBits(std::uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}
// 2^e for a normal result.
double pow2(int e) { return fromBits(std::uint64_t(e + 1023) << 52); }
double magnitude(double x) { return fromBits(bitsOf(x) & ~(std::uint64_t(1) << 63)); }

// x == m * 2^e with m an integer below 2^53, for finite x >= 0.
void decompose(double x, std::uint64_t& m, int& e) {
    const std::uint64_t b = bitsOf(x);
    const int ex = int(b >> 52);
    m = b & ((std::uint64_t(1) << 52) - 1);
    if (ex == 0) {
        e = -1074;
    } else {
        m |= std::uint64_t(1) << 52;
        e = ex - 1075;
    }
}

// The double nearest to hi + lo (hi the rounded sum, |lo| at most half an
// ulp) when every value within err of hi + lo rounds to it.
bool roundsSafely(DD y, double err, double& out) {
    double hi = y.hi, lo = y.lo;
    if (hi < 0) {
        hi = -hi;
        lo = -lo;
    }
    const std::uint64_t b = bitsOf(hi);
    const int ex = int(b >> 52);
    if (ex < 60) return false;  // nothing here comes this close to zero
    const double half = fromBits(std::uint64_t(ex - 53) << 52);
    // Below a power of two the spacing halves.
    const double halfBelow = (b & ((std::uint64_t(1) << 52) - 1)) ? half : half / 2;
    // Rounding is monotonic and both bounds are doubles: the computed sums
    // stay on the same side of them as the exact ones.
    if (lo + err < half && lo - err > -halfBelow) {
        out = y.hi;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Fixed point: n 32-bit fraction digits and one integer digit, little-endian.
// Values are sizes; signs are carried beside them. Every operation truncates,
// at most one unit of the last digit (an "lsb") per operation.

constexpr int kMaxLimbs = 32;

struct Fixed {
    int n;
    std::uint32_t w[kMaxLimbs + 1] = {};
    explicit Fixed(int limbs) : n(limbs) {}
    bool isZero() const {
        for (int i = 0; i <= n; ++i)
            if (w[i]) return false;
        return true;
    }
    void setBit(int i) { w[i / 32] |= std::uint32_t(1) << (i % 32); }
};

bool less(const Fixed& a, const Fixed& b) {
    for (int i = a.n; i >= 0; --i)
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i];
    return false;
}

void addTo(Fixed& a, const Fixed& b) {
    std::uint64_t carry = 0;
    for (int i = 0; i <= a.n; ++i) {
        const std::uint64_t t = std::uint64_t(a.w[i]) + b.w[i] + carry;
        a.w[i] = std::uint32_t(t);
        carry = t >> 32;
    }
}

// a -= b, for a >= b.
void subFrom(Fixed& a, const Fixed& b) {
    std::uint64_t borrow = 0;
    for (int i = 0; i <= a.n; ++i) {
        const std::uint64_t t = std::uint64_t(a.w[i]) - b.w[i] - borrow;
        a.w[i] = std::uint32_t(t);
        borrow = (t >> 32) & 1;
    }
}

void shiftLeftOne(Fixed& a) {
    for (int i = a.n; i > 0; --i) a.w[i] = (a.w[i] << 1) | (a.w[i - 1] >> 31);
    a.w[0] <<= 1;
}

Fixed mul(const Fixed& a, const Fixed& b) {
    const int n = a.n;
    std::uint32_t p[2 * (kMaxLimbs + 1) + 1] = {};
    for (int i = 0; i <= n; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j <= n; ++j) {
            const std::uint64_t t = std::uint64_t(a.w[i]) * b.w[j] + p[i + j] + carry;
            p[i + j] = std::uint32_t(t);
            carry = t >> 32;
        }
        p[i + n + 1] = std::uint32_t(carry);
    }
    Fixed r(n);
    for (int k = 0; k <= n; ++k) r.w[k] = p[k + n];
    return r;
}

void divSmall(Fixed& a, std::uint32_t d) {
    std::uint64_t rem = 0;
    for (int i = a.n; i >= 0; --i) {
        const std::uint64_t cur = (rem << 32) | a.w[i];
        a.w[i] = std::uint32_t(cur / d);
        rem = cur % d;
    }
}

// a / b for a < b <= 2, one bit at a time.
Fixed divide(const Fixed& a, const Fixed& b) {
    Fixed q(a.n), r = a;
    for (int i = 32 * a.n - 1; i >= 0; --i) {
        shiftLeftOne(r);
        if (!less(r, b)) {
            subFrom(r, b);
            q.setBit(i);
        }
    }
    return q;
}

// x >= 0 below 2^32, truncated to the last digit.
Fixed fromDouble(double x, int n) {
    Fixed f(n);
    std::uint64_t m;
    int e;
    decompose(x, m, e);
    int at = e + 32 * n;
    if (at < 0) {
        m = -at >= 64 ? 0 : m >> -at;
        at = 0;
    }
    int limb = at / 32, off = at % 32;
    while (m) {
        f.w[limb++] |= std::uint32_t(m << off);
        m >>= 32 - off;
        off = 0;
    }
    return f;
}

Fixed one(int n) {
    Fixed f(n);
    f.w[n] = 1;
    return f;
}

Fixed halfPi(int n) {
    Fixed f = one(n);
    for (int i = 0; i < n; ++i) f.w[n - 1 - i] = kHalfPiFraction[i];
    return f;
}

// x reduced by the nearest multiple k of pi/2: x == k*pi/2 + r with |r| <=
// pi/4; k modulo 4, r's size (within 8 lsb) and its sign. For x > pi/4.
void reduceExact(double x, int n, int& k, Fixed& r, bool& negative) {
    std::uint64_t m;
    int e;
    decompose(x, m, e);
    // x * 2/pi == M * 2^(32a) * sum of digit i times 2^(-32(i+1)); digits
    // below a - 1 give multiples of 4 and drop out, digits past i1 are
    // worth less than 2^-32(n+1).
    const int a = e >= 0 ? e / 32 : -((-e + 31) / 32);
    const int sh = e - 32 * a;
    const std::uint64_t lo = m << sh, hi = sh ? m >> (64 - sh) : 0;
    const std::uint32_t big[3] = {std::uint32_t(lo), std::uint32_t(lo >> 32), std::uint32_t(hi)};
    const int i0 = a - 1 > 0 ? a - 1 : 0;
    const int i1 = a + n + 3;
    const int len = i1 - i0 + 1;
    std::uint32_t p[80 + 4] = {};
    for (int j = 0; j < len; ++j) {
        const std::uint64_t digit = kTwoOverPi[i1 - j];
        std::uint64_t carry = 0;
        for (int t = 0; t < 3; ++t) {
            const std::uint64_t v = digit * big[t] + p[j + t] + carry;
            p[j + t] = std::uint32_t(v);
            carry = v >> 32;
        }
        for (int t = j + 3; carry; ++t) {
            const std::uint64_t v = std::uint64_t(p[t]) + carry;
            p[t] = std::uint32_t(v);
            carry = v >> 32;
        }
    }
    // p[j] weighs 2^(32(j + a - i1 - 1)): the whole part is p[n + 4].
    k = int(p[n + 4] & 3);
    Fixed f(n);
    for (int i = 0; i < n; ++i) f.w[i] = p[i + 4];
    negative = (f.w[n - 1] >> 31) != 0;
    if (negative) {  // nearer to the next multiple: r = (f - 1) * pi/2
        for (int i = 0; i < n; ++i) f.w[i] = ~f.w[i];
        Fixed lsb(n);
        lsb.w[0] = 1;
        addTo(f, lsb);
        k = (k + 1) & 3;
    }
    r = mul(f, halfPi(n));
}

// sin and cos of r, |r| <= pi/4 + a little; errors within 16 + 4*terms lsb.
void sinCosFixed(const Fixed& r, Fixed& s, Fixed& c, int& terms) {
    const int n = r.n;
    const Fixed z = mul(r, r);
    terms = 0;
    s = r;
    Fixed t = r;
    for (std::uint32_t k = 1;; ++k) {
        t = mul(t, z);
        divSmall(t, 2 * k * (2 * k + 1));
        if (t.isZero()) break;
        if (k % 2) subFrom(s, t);
        else addTo(s, t);
        ++terms;
    }
    c = one(n);
    t = one(n);
    int cterms = 0;
    for (std::uint32_t k = 1;; ++k) {
        t = mul(t, z);
        divSmall(t, (2 * k - 1) * (2 * k));
        if (t.isZero()) break;
        if (k % 2) subFrom(c, t);
        else addTo(c, t);
        ++cterms;
    }
    if (cterms > terms) terms = cterms;
}

// The double nearest to v when every value within delta lsb of v (delta
// below 2^32) rounds to it.
bool roundFixed(const Fixed& v, std::uint32_t delta, double& out) {
    int top = v.n;
    while (top >= 0 && v.w[top] == 0) --top;
    if (top < 0) return false;
    const int p = 32 * top + 31 - std::countl_zero(v.w[top]);  // the leading one
    if (p < 90) return false;
    auto bit = [&](int i) { return (v.w[i / 32] >> (i % 32)) & 1; };
    std::uint64_t mant = 0;
    for (int i = p; i >= p - 52; --i) mant = (mant << 1) | bit(i);
    // The bits below the mantissa: the half bit h, then the rest. Below the
    // midpoint (h = 0) by 2^(p-53) - rest, above it (h = 1) by rest: the
    // distance is delta or less only when the rest above the last digit is
    // all ones (h = 0) or all zeros (h = 1) and the last digit is near.
    const std::uint32_t h = bit(p - 53);
    bool flat = true;
    for (int i = p - 54; i >= 32 && flat; --i) flat = bit(i) != h;
    if (flat) {
        const std::uint32_t last = v.w[0];
        if (h == 0 ? last >= ~delta : last <= delta) return false;
    }
    if (h) ++mant;
    out = double(mant) * pow2(p - 52 - 32 * v.n);
    return true;
}

constexpr int kPrecisions[] = {6, 12, 32};

// The slow sine (wantSin) or cosine of x.
double sinCosExact(double x, bool wantSin) {
    ++slowResults;
    const double ax = magnitude(x);
    double out = 0;
    for (const int n : kPrecisions) {
        Fixed r(n);
        int k = 0;
        bool negR = false;
        if (ax <= kQuarterPiBelow) r = fromDouble(ax, n);
        else reduceExact(ax, n, k, r, negR);
        Fixed s(n), c(n);
        int terms = 0;
        sinCosFixed(r, s, c, terms);
        // sin x and cos x by quadrant, from sin r (sign negR) and cos r.
        const int q = wantSin ? k : (k + 1) & 3;
        const bool useSin = q % 2 == 0;
        bool negative = q >= 2;
        if (useSin && negR) negative = !negative;
        if (wantSin && x < 0) negative = !negative;
        if (roundFixed(useSin ? s : c, std::uint32_t(16 + 4 * terms), out))
            return negative ? -out : out;
        out = negative ? -out : out;
    }
    return out;
}

// ---------------------------------------------------------------------------
// The fast sine and cosine.

struct Reduced {
    int k;       // quadrant, modulo 4
    DD r;        // x - k*pi/2
    double err;  // bound on |r - exact|
};

// For |x| below 2^28: k*pi/2 with pi/2 in three doubles, the products
// exact. Above, the exact reduction, in 160 bits.
Reduced reduce(double x) {
    const double ax = magnitude(x);
    if (ax <= kQuarterPiBelow) return {0, {x, 0}, 0};
    if (ax < 0x1p28) {
        const double kd = [&] {
            // Rounded to an integer with halves to even, in any mode's absence.
            const double v = x * kTwoOverPiD;
            const double big = v < 0 ? -0x1.8p52 : 0x1.8p52;
            return (v + big) - big;
        }();
        const DD p0 = dd::twoProd(kd, kHalfPi[0]);
        const DD p1 = dd::twoProd(kd, kHalfPi[1]);
        const double p2 = kd * kHalfPi[2];
        // x - p0.hi is exact: the two lie within a factor of two.
        DD r = dd::twoSum(x - p0.hi, -p0.lo);
        r = dd::add(r, dd::neg(p1));
        r = dd::add(r, {-p2, 0});
        const double kmag = magnitude(kd);
        return {int(std::int64_t(kd) & 3), r, magnitude(r.hi) * 0x1p-100 + kmag * 0x1p-150};
    }
    constexpr int n = 5;
    Fixed f(n);
    int k = 0;
    bool negative = false;
    reduceExact(ax, n, k, f, negative);
    int top = n;
    while (top > 0 && f.w[top] == 0) --top;
    const int from = top >= 3 ? top - 3 : 0;
    DD r{0, 0};
    for (int i = from; i <= top; ++i) r = dd::add(r, {double(f.w[i]) * pow2(32 * (i - n)), 0});
    double err = pow2(32 * (from - n)) + 8 * pow2(-32 * n) + magnitude(r.hi) * 0x1p-100;
    if (negative) r = dd::neg(r);
    if (x < 0) {
        r = dd::neg(r);
        k = (4 - k) & 3;
    }
    return {k, r, err};
}

// The Taylor coefficients (-1)^k / (2k+1)! and (-1)^k / (2k)!, each within
// k * 2^-103 of its value relatively.
struct SeriesCoefficients {
    DD sin[15], cos[15];
};
constexpr SeriesCoefficients makeCoefficients() {
    SeriesCoefficients c{};
    c.sin[0] = c.cos[0] = DD{1, 0};
    for (int k = 1; k < 15; ++k) {
        c.sin[k] = dd::neg(dd::div(c.sin[k - 1], double((2 * k) * (2 * k + 1))));
        c.cos[k] = dd::neg(dd::div(c.cos[k - 1], double((2 * k - 1) * (2 * k))));
    }
    return c;
}
constexpr SeriesCoefficients kSeries = makeCoefficients();

// a + b where |b| <= |a| / 3: no cancellation, so the short form is
// accurate to a few units of 2^-106.
inline DD addSmall(DD a, DD b) {
    DD s = dd::twoSum(a.hi, b.hi);
    s.lo += a.lo + b.lo;
    return dd::fastTwoSum(s.hi, s.lo);
}

// sin r and cos r for |r| <= pi/4 + a little, within 2^-98 of each
// relatively: the series to r^29 and r^28 (what is left is below 2^-118),
// the terms from z^8 on, whose rounding is worth less than 2^-105, in double.
void sinCosSeries(DD r, DD& s, DD& c) {
    const DD z = dd::mul(r, r);
    double qs = kSeries.sin[14].hi, qc = kSeries.cos[14].hi;
    for (int k = 13; k >= 8; --k) {
        qs = kSeries.sin[k].hi + z.hi * qs;
        qc = kSeries.cos[k].hi + z.hi * qc;
    }
    DD S{qs, 0}, C{qc, 0};
    for (int k = 7; k >= 0; --k) {
        S = addSmall(kSeries.sin[k], dd::mul(z, S));
        C = addSmall(kSeries.cos[k], dd::mul(z, C));
    }
    s = dd::mul(r, S);
    c = C;
}

constexpr double kTiny = 0x1p-27;

// Sizes below kTiny: sin x rounds to x and cos x to 1 (x^2/6 and x^2/2 stay
// below half the spacing under x and under 1).
bool sinCosFast(double x, double& s, double& c, bool& sOk, bool& cOk) {
    const Reduced red = reduce(x);
    DD S, C;
    sinCosSeries(red.r, S, C);
    const double rmag = magnitude(red.r.hi);
    // |r| <= 0.79: sin r >= 0.9 r and cos r >= 0.7; the derivatives stay below 1.
    const double errS = magnitude(S.hi) * 0x1p-90 + (rmag > 0 ? red.err * 1.2 : red.err);
    const double errC = magnitude(C.hi) * 0x1p-90 + red.err * 1.5;
    DD vs, vc;
    switch (red.k) {
    case 0: vs = S; vc = C; break;
    case 1: vs = C; vc = dd::neg(S); break;
    case 2: vs = dd::neg(S); vc = dd::neg(C); break;
    default: vs = dd::neg(C); vc = S; break;
    }
    const bool sinIsS = red.k % 2 == 0;
    sOk = roundsSafely(vs, sinIsS ? errS : errC, s);
    cOk = roundsSafely(vc, sinIsS ? errC : errS, c);
    return sOk && cOk;
}

// ---------------------------------------------------------------------------
// The arctangent.

constexpr DD kHalfPiDD{kHalfPi[0], kHalfPi[1]};

double atanExact(double x) {
    ++slowResults;
    const double ax = magnitude(x);
    const bool inverted = ax > 1;
    double out = 0;
    for (const int n : kPrecisions) {
        Fixed t(n);
        if (inverted) {
            // floor(2^32n / ax) == floor(2^(32n - e) / m), one bit at a time.
            std::uint64_t m;
            int e;
            decompose(ax, m, e);
            const int bits = 32 * n - e;
            std::uint64_t rem = 1;
            for (int i = bits - 1; i >= 0; --i) {
                rem <<= 1;
                if (rem >= m) {
                    rem -= m;
                    t.setBit(i);
                }
            }
        } else {
            t = fromDouble(ax, n);
        }
        // Beyond sqrt(2) - 1: atan t == pi/4 - atan((1 - t) / (1 + t)).
        const bool shifted = t.w[n] != 0 || t.w[n - 1] >= 0x6a09e667u;
        Fixed u = t;
        if (shifted) {
            Fixed num = one(n), den = one(n);
            subFrom(num, t);
            addTo(den, t);
            u = divide(num, den);
        }
        const Fixed w = mul(u, u);
        Fixed sum = u, power = u;
        int terms = 0;
        for (std::uint32_t k = 1;; ++k) {
            power = mul(power, w);
            Fixed term = power;
            divSmall(term, 2 * k + 1);
            if (term.isZero()) break;
            if (k % 2) subFrom(sum, term);
            else addTo(sum, term);
            ++terms;
        }
        Fixed y = sum;
        if (shifted) {
            y = halfPi(n);
            divSmall(y, 2);
            subFrom(y, sum);
        }
        if (inverted) {
            Fixed h = halfPi(n);
            subFrom(h, y);
            y = h;
        }
        if (roundFixed(y, std::uint32_t(16 + 4 * terms), out)) return x < 0 ? -out : out;
        out = x < 0 ? -out : out;
    }
    return out;
}

// 1/3, 1/5, 1/7 in double-double.
constexpr DD kInv3 = dd::div(DD{1, 0}, 3.0);
constexpr DD kInv5 = dd::div(DD{1, 0}, 5.0);
constexpr DD kInv7 = dd::div(DD{1, 0}, 7.0);

}  // namespace

void crSinCos(double x, double& s, double& c) {
    const double ax = magnitude(x);
    if (!(ax <= 0x1.fffffffffffffp1023)) {  // infinite or NaN
        s = c = x - x;
        return;
    }
    if (ax < kTiny) {
        s = x;
        c = 1;
        return;
    }
    bool sOk, cOk;
    if (sinCosFast(x, s, c, sOk, cOk)) return;
    if (!sOk) s = sinCosExact(x, true);
    if (!cOk) c = sinCosExact(x, false);
}

double crSin(double x) {
    double s, c;
    crSinCos(x, s, c);
    return s;
}

double crCos(double x) {
    double s, c;
    crSinCos(x, s, c);
    return c;
}

double crAtan(double x) {
    if (x != x) return x;
    const double ax = magnitude(x);
    if (ax < kTiny) return x;  // x^3/3 stays below half the spacing under x
    // Beyond 2^53, pi/2 - 1/x lies within half a spacing of the double nearest pi/2.
    if (ax >= 0x1p53) return x < 0 ? -kHalfPi[0] : kHalfPi[0];
    const bool inverted = ax > 1;
    DD t{ax, 0};
    if (inverted) {
        const double th = 1 / ax;
        const DD p = dd::twoProd(ax, th);
        t = dd::fastTwoSum(th, ((1 - p.hi) - p.lo) / ax);
    }
    // atan t == atan c + atan u, c = i/64 nearest t, u = (t - c)/(1 + t c), |u| <= 2^-7.
    const int i = int(t.hi * 64 + 0.5);
    const double c = i / 64.0;
    const DD num = dd::twoSum(t.hi - c, t.lo);  // t.hi - c is exact
    DD tc = dd::twoProd(t.hi, c);
    tc.lo += t.lo * c;
    const DD den = dd::add(DD{1, 0}, dd::fastTwoSum(tc.hi, tc.lo));
    const DD u = dd::div(num, den);
    const DD w = dd::mul(u, u);
    double tail = 1.0 / 15;
    for (int k = 6; k >= 4; --k) tail = 1.0 / (2 * k + 1) - w.hi * tail;
    DD q{tail, 0};
    q = dd::sub(kInv7, dd::mul(w, q));
    q = dd::sub(kInv5, dd::mul(w, q));
    q = dd::sub(kInv3, dd::mul(w, q));
    q = dd::oneMinus(dd::mul(w, q));
    DD y = dd::add(DD{kAtanTable[i][0], kAtanTable[i][1]}, dd::mul(u, q));
    if (inverted) y = dd::sub(kHalfPiDD, y);
    double out;
    if (roundsSafely(y, magnitude(y.hi) * 0x1p-90, out)) return x < 0 ? -out : out;
    return atanExact(x);
}

namespace trig_detail {

double sinSlow(double x) {
    const double ax = magnitude(x);
    if (!(ax <= 0x1.fffffffffffffp1023)) return x - x;
    if (ax < kTiny) return x;
    return sinCosExact(x, true);
}

double cosSlow(double x) {
    const double ax = magnitude(x);
    if (!(ax <= 0x1.fffffffffffffp1023)) return x - x;
    if (ax < kTiny) return 1;
    return sinCosExact(x, false);
}

double atanSlow(double x) {
    if (x != x) return x;
    const double ax = magnitude(x);
    if (ax < kTiny) return x;
    return atanExact(x);
}

std::uint64_t slowCount() { return slowResults; }

}  // namespace trig_detail

}  // namespace pintaluz
