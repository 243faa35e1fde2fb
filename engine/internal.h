#pragma once
// Helpers shared by the engine's own files.

#include <cmath>
#include <limits>

#include "engine/arithmetic.h"
#include "engine/turtle_state.h"

namespace pintaluz::detail {

// Below the largest single in size the plain conversion rounds exactly as
// f32 does, with none of its range tests.
inline constexpr double kSingleMax = double(std::numeric_limits<float>::max());
inline bool fits(double v) { return std::fabs(v) < kSingleMax; }  // false for NaN
inline float toSingle(double v) { return fits(v) ? static_cast<float>(v) : f32(v); }

// f32SubMul where two plain roundings give the same: w = a - b*c in double
// is within err of the exact value, and when w and its single u are closer
// than half u's spacing minus err, the exact value rounds to u as well. Near
// a midpoint, at zero, subnormal or huge, the exact form decides.
inline float subMulSingle(float a, float b, double c) {
    const double p = double(b) * c;
    const double w = double(a) - p;
    if (fits(w)) {
        const float u = static_cast<float>(w);
        const double au = std::fabs(double(u));
        const double err = (std::fabs(p) + std::fabs(w)) * 0x1p-51;
        if (au >= double(std::numeric_limits<float>::min()) && std::fabs(w - double(u)) + err < au * 0x1p-25)
            return u;
    }
    return f32SubMul(a, b, c);
}

bool finite(const Sprite& s);

struct SinCos {
    double c, s;
};
// cos and sin of DirecaoParaRadianos(g). A figure keeps coming back to a few
// headings, so they are remembered: the same values, without the work.
SinCos direcaoSinCos(float g);

// Moves the arrow, in place, as Pular does; false, with the arrow untouched,
// when a coordinate would leave the single range.
bool moverSeta(Engine& e, float x, float y);

}  // namespace pintaluz::detail
