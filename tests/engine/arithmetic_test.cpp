#include "engine/arithmetic.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "engine/internal.h"
#include "tests/engine/exact_single.h"
#include "tests/engine/recording_host.h"

namespace pintaluz {
namespace {

using testing::bits;
using testing::exactSubMul;

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(F32, DefinedForEveryDouble) {
    const double halfway = 0x1.ffffffp127;  // between the largest single and 2^128
    struct {
        double in;
        float out;
    } cases[] = {
        {DBL_MAX, kInf},
        {-DBL_MAX, -kInf},
        {halfway, kInf},  // a tie goes to the even neighbour, 2^128
        {-halfway, -kInf},
        {std::nextafter(halfway, 0.0), FLT_MAX},
        {std::nextafter(-halfway, 0.0), -FLT_MAX},
        {double(FLT_MAX), FLT_MAX},
        {INFINITY, kInf},
        {1e-50, 0.0f},
        {-1e-50, -0.0f},
        {1e-45, 0x1p-149f},
        {0x1p-150, 0.0f},  // a tie with zero goes to zero
        {0x1.8p-149, 0x1p-148f},
        {0.1, 0.1f},
        {16777217.0, 16777216.0f},
        {16777219.0, 16777220.0f},
    };
    for (const auto& c : cases) {
        EXPECT_SAME_FLOAT(f32(c.in), c.out);
        EXPECT_SAME_FLOAT(detail::toSingle(c.in), c.out);
    }
    EXPECT_TRUE(std::isnan(f32(NAN)));
}

// The integer reference against 80-bit arithmetic, where that is exact: the
// product needs at most 24 + 40 bits and the terms lie close enough in size
// for the difference to fit 64 bits.
TEST(ExactReference, AgreesWithWideArithmeticWhereThatIsExact) {
    static_assert(LDBL_MANT_DIG >= 64, "needs x87 extended precision");
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<std::uint32_t> mant(0, (1u << 24) - 1);
    std::uniform_int_distribution<std::uint64_t> mant40(0, (std::uint64_t(1) << 40) - 1);
    std::uniform_int_distribution<int> ex(-20, 20);
    for (int i = 0; i < 20000; ++i) {
        const float a = std::ldexp(float(mant(rng)), ex(rng)) * (rng() & 1 ? 1 : -1);
        const float b = std::ldexp(float(mant(rng)), ex(rng) / 2) * (rng() & 1 ? 1 : -1);
        const double c = std::ldexp(double(mant40(rng)), -40 + ex(rng) / 4) * (rng() & 1 ? 1 : -1);
        const long double wide = (long double)a - (long double)b * (long double)c;
        if (wide == 0) continue;
        EXPECT_SAME_FLOAT(exactSubMul(a, b, c), float(wide)) << a << " " << b << " " << c;
        if (HasFailure()) return;
    }
}

float randomFloat(std::mt19937_64& rng) {
    // Any finite single, every exponent equally likely.
    for (;;) {
        const float f = std::bit_cast<float>(std::uint32_t(rng()));
        if (std::isfinite(f)) return f;
    }
}

// a - b*c is rounded once: no stop at double on the way.
TEST(F32SubMul, RoundsOnceOnRandomOperands) {
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<float> angle(-1000, 1000);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> scale(-40, 40);
    int naiveWrong = 0;
    auto check = [&](float a, float b, double c) {
        const float want = exactSubMul(a, b, c);
        EXPECT_SAME_FLOAT(f32SubMul(a, b, c), want) << std::hexfloat << "a " << a << " b " << b << " c " << c;
        // And the shortcut that moves take first.
        EXPECT_SAME_FLOAT(detail::subMulSingle(a, b, c), want)
            << std::hexfloat << "a " << a << " b " << b << " c " << c;
        if (bits(f32(double(a) - double(b) * c)) != bits(want)) ++naiveWrong;
    };
    for (int i = 0; i < 4000; ++i) {
        // As movement uses it: a position, a distance and a sine.
        const float a = std::ldexp(float(unit(rng)), scale(rng));
        const float b = std::ldexp(float(unit(rng)), scale(rng));
        check(a, b, std::sin(double(angle(rng))));
        check(a, b, unit(rng));
        // Wild operands; c stays small enough for the product to be a double.
        check(randomFloat(rng), randomFloat(rng) * 0x1p-100f, unit(rng));
        check(randomFloat(rng), 1, unit(rng));
    }
    // Results just beside a tie between two singles, where rounding to
    // double first would land on the tie and then go to the even side.
    for (int i = 0; i < 4000; ++i) {
        const float a = std::ldexp(1 + float(unit(rng)) / 2, scale(rng));
        const double ulp = double(std::nextafter(a, kInf)) - a;
        const double tie = double(a) + ulp / 2;
        const float b = std::ldexp(1 + float(unit(rng)) / 2, scale(rng) / 4);
        const double c0 = (double(a) - tie) / b;
        check(a, b, c0);
        check(a, b, std::nextafter(c0, 0.0));
        check(a, b, std::nextafter(c0, -INFINITY));
        check(a, b, std::nextafter(std::nextafter(c0, INFINITY), INFINITY));
        check(-a, -b, c0);
        // The tie below a power of two, where the spacing halves.
        const float p = std::ldexp(1.0f, scale(rng));
        const double below = double(p) - (double(p) - std::nextafter(p, 0.0f)) / 2;
        check(p, b, (double(p) - below) / b);
        check(p, b, std::nextafter((double(p) - below) / b, 0.0));
    }
    EXPECT_GT(naiveWrong, 0) << "the cases should include some that rounding twice gets wrong";
}

TEST(F32SubMul, EdgesOfTheRange) {
    const double s = std::sin(double(-1.57079637f));  // sin of the heading-0 angle
    struct {
        float a, b;
        double c;
    } cases[] = {
        {16777218, 1, s},   // rounding to double first would give 16777220
        {16777218, -1, s},
        {FLT_MAX, -FLT_MAX, 1},  // overflows
        {FLT_MAX, -1e31f, 1},    // just beyond half an ulp past the largest
        {FLT_MAX, -1e31f, 0.9},
        {-FLT_MAX, FLT_MAX, 1},
        {0x1p-149f, 0x1p-149f, 0.5},
        {0x1p-149f, 0x1p-149f, 1},
        {0x1p-126f, 0x1p-130f, 0.999999999},
        {1, 2, 0.5},  // exactly zero
        {-0.0f, 0, 1},
        {-0.0f, -0.0f, 1},
        {0, 0, -1},
        {3, 0, 0.25},
        {1e-30f, 1e30f, 1e-60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " - " << c.b << " * " << c.c);
        EXPECT_SAME_FLOAT(f32SubMul(c.a, c.b, c.c), exactSubMul(c.a, c.b, c.c));
        EXPECT_SAME_FLOAT(detail::subMulSingle(c.a, c.b, c.c), exactSubMul(c.a, c.b, c.c));
    }
    EXPECT_EQ(f32SubMul(16777218, 1, s), 16777218.0f);
}

}  // namespace
}  // namespace pintaluz
