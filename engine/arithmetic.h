#pragma once
// Rounding to single precision, defined for every double (the language leaves
// an out-of-range conversion undefined; the hardware gives infinity).

#include <cmath>
#include <limits>

namespace pintaluz {

// The program's own pi, not the full-precision one.
inline constexpr double kPi = 3.14159265358;
inline constexpr double kTwoPi = 6.28318530716;

inline float f32(double v) {
    // Below 2^128 - 2^103 a double rounds to a finite single.
    constexpr double kLimit = 340282356779733661637539395458142568448.0;
    if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
    if (v >= kLimit) return std::numeric_limits<float>::infinity();
    if (v <= -kLimit) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

// a - b*c rounded once to single (no intermediate rounding to double), for
// single a and b and double c.
float f32SubMul(float a, float b, double c);

}  // namespace pintaluz
