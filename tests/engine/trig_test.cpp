#include "engine/trig.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "tools/mpfr_reference.h"

namespace pintaluz {
namespace {

using reference::Function;

std::uint64_t bits(double d) { return std::bit_cast<std::uint64_t>(d); }

const char* name(Function f) { return f == Function::Sin ? "sin" : f == Function::Cos ? "cos" : "atan"; }

double ours(Function f, double x) {
    switch (f) {
    case Function::Sin: return crSin(x);
    case Function::Cos: return crCos(x);
    default: return crAtan(x);
    }
}

double slow(Function f, double x) {
    switch (f) {
    case Function::Sin: return trig_detail::sinSlow(x);
    case Function::Cos: return trig_detail::cosSlow(x);
    default: return trig_detail::atanSlow(x);
    }
}

constexpr Function kAll[] = {Function::Sin, Function::Cos, Function::Atan};

// Both ways of every function give MPFR's bits: the fast one with its
// fallback as the program uses it, and the slow one alone.
void expectCorrect(Function f, double x, bool alsoSlow = true) {
    const double want = reference::correctlyRounded(f, x);
    EXPECT_EQ(bits(ours(f, x)), bits(want)) << name(f) << std::hexfloat << "(" << x << ") should be " << want
                                            << ", is " << ours(f, x);
    if (alsoSlow) {
        EXPECT_EQ(bits(slow(f, x)), bits(want))
            << "slow " << name(f) << std::hexfloat << "(" << x << ") should be " << want << ", is " << slow(f, x);
    }
    double s, c;
    crSinCos(x, s, c);
    if (f == Function::Sin) {
        EXPECT_EQ(bits(s), bits(want)) << "crSinCos " << std::hexfloat << x;
    } else if (f == Function::Cos) {
        EXPECT_EQ(bits(c), bits(want)) << "crSinCos " << std::hexfloat << x;
    }
}

float anySingle(std::mt19937_64& rng) {
    for (;;) {
        const float f = std::bit_cast<float>(std::uint32_t(rng()));
        if (std::isfinite(f)) return f;
    }
}

double anyDouble(std::mt19937_64& rng) {
    for (;;) {
        const double d = std::bit_cast<double>(rng());
        if (std::isfinite(d)) return d;
    }
}

// The arguments the program really takes: singles of every size (the
// output of DirecaoParaRadianos), headings in degrees turned into radians,
// and doubles of every size.
TEST(Trig, AgreesWithMpfrOnARandomSample) {
    std::mt19937_64 rng(20261223);
    std::uniform_real_distribution<float> degrees(-1000, 1000);
    for (int i = 0; i < 60000; ++i) {
        const double single = anySingle(rng);
        const double heading = float((double(degrees(rng)) - 90.0) * 3.14159265358 / 180.0);
        const double wide = anyDouble(rng);
        const double quotient = double(anySingle(rng)) / double(anySingle(rng));  // as Mover divides
        for (const Function f : kAll) {
            expectCorrect(f, single, i % 4 == 0);
            expectCorrect(f, heading, i % 4 == 0);
            expectCorrect(f, wide, i % 4 == 0);
            if (f == Function::Atan) expectCorrect(f, quotient, i % 4 == 0);
        }
        if (HasFailure()) return;
    }
}

TEST(Trig, SpecialValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double x : {inf, -inf, nan}) {
        EXPECT_TRUE(std::isnan(crSin(x)));
        EXPECT_TRUE(std::isnan(crCos(x)));
    }
    EXPECT_TRUE(std::isnan(crAtan(nan)));
    EXPECT_EQ(crAtan(inf), 0x1.921fb54442d18p0);
    EXPECT_EQ(crAtan(-inf), -0x1.921fb54442d18p0);
    // Zeros keep their signs.
    EXPECT_EQ(bits(crSin(-0.0)), bits(-0.0));
    EXPECT_EQ(bits(crAtan(-0.0)), bits(-0.0));
    EXPECT_EQ(crCos(-0.0), 1.0);
    const double edges[] = {
        0x1p-1074, -0x1p-1074, 0x1p-1022, 0x1.fffffffffffffp-28, 0x1p-27, 0x1p-26, 0x1.6a09e667f3bcdp-27,
        0x1.921fb54442d18p-1, 0x1.921fb54442d19p-1,  // either side of pi/4
        0x1.921fb54442d18p0, 0x1.921fb54442d18p1,    // pi/2 and pi, rounded
        1, -1, 0x1.fffffffffffffp-1, 0x1.0000000000001p0, 0x1p28, 0x1.fffffffffffffp27, 0x1p53,
        0x1.fffffffffffffp52, 0x1.fffffffffffffp1023, -0x1.fffffffffffffp1023, 0x1.fffffep127,
        // 6381956970095103 * 2^797, the double nearest a multiple of pi/2.
        0x1.6ac5b262ca1ffp849,
        // Singles nearest pi/2, pi and 3pi/2, where the reduction cancels.
        double(3.14159274f), double(1.57079637f), double(4.71238899f), double(-1.57079637f),
    };
    for (const double x : edges)
        for (const Function f : kAll) expectCorrect(f, x);
}

// Arguments near 2^-26, where x^3/6 (sine), x^2/2 (cosine) and x^3/3
// (arctangent) sweep through half an ulp a 2^-52 of an ulp per step: the
// nearest of them to the midpoint lies within about 2^-104 of it, beyond
// what the fast evaluation can decide.
std::vector<double> constructedHardCases() {
    std::vector<double> out;
    mpfr_t v;
    mpfr_init2(v, 200);
    // x = m * 2^-78: sin drops x^3/6 = m^3 2^-234/6, half an ulp (2^-79) when
    // m^3 = 3 * 2^155; arctangent x^3/3 at k + 1/2 ulps, m^3 = 3(k + 1/2) 2^156.
    auto around = [&](double cubeTimes2p156) {
        mpfr_set_d(v, cubeTimes2p156, MPFR_RNDN);
        mpfr_cbrt(v, v, MPFR_RNDN);
        mpfr_mul_2ui(v, v, 52, MPFR_RNDN);
        const double m = std::round(mpfr_get_d(v, MPFR_RNDN));
        for (int d = -3; d <= 3; ++d) out.push_back(std::ldexp(m + d, -78));
    };
    around(3 * 0.5);
    for (const double k : {0.5, 1.5, 2.5}) around(3 * k);
    // cos x = 1 - x^2/2: (k + 1/2) units of 2^-53 when m^2 = (k + 1/2) 2^104.
    for (const double k : {1.5, 2.5, 3.5}) {
        mpfr_set_d(v, k, MPFR_RNDN);
        mpfr_sqrt(v, v, MPFR_RNDN);
        mpfr_mul_2ui(v, v, 52, MPFR_RNDN);
        const double m = std::round(mpfr_get_d(v, MPFR_RNDN));
        for (int d = -3; d <= 3; ++d) out.push_back(std::ldexp(m + d, -78));
    }
    mpfr_clear(v);
    return out;
}

TEST(Trig, HardCasesGoToTheSlowEvaluationAndComeOutRight) {
    const std::uint64_t before = trig_detail::slowCount();
    for (const double x : constructedHardCases())
        for (const Function f : kAll) {
            expectCorrect(f, x, false);
            expectCorrect(f, -x, false);
        }
    // Each family holds a case within 2^-100 or so of a midpoint.
    EXPECT_GE(trig_detail::slowCount() - before, 7u);
}

// The hardest singles of the exhaustive check (tools/trig_check): the ones
// whose sine or cosine lies nearest a midpoint between two doubles.
TEST(Trig, HardestSingles) {
    const float hardest[] = {
#include "tests/engine/trig_hardest_singles.inc"
    };
    for (const float x : hardest)
        for (const Function f : kAll) expectCorrect(f, double(x));
}

}  // namespace
}  // namespace pintaluz
