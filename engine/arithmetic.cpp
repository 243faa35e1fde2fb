#include "engine/arithmetic.h"

#include <bit>
#include <cstdint>

#include "engine/double_double.h"
#include "platform/bit_cast.h"

namespace pintaluz {
namespace {

// s + err == x + y exactly.
inline double twoSum(double x, double y, double& err) {
    const double s = x + y;
    const double yy = s - x;
    err = (x - (s - yy)) + (y - yy);
    return s;
}

}  // namespace

float f32SubMul(float a, float b, double c) {
    // a - b*c == d + r + rErr + wErr exactly; the sum is taken to double with
    // round-to-odd, which makes the final rounding to single exact (double
    // has more than 24 + 2 bits).
    // p + e == b*c exactly (for |c| below 2^996, as for the sines moves
    // pass): Dekker's product, not a fused multiply-add, which some targets
    // only emulate, not always exactly.
    const auto [p, e] = dd::twoProd(double(b), c);
    // A zero product leaves a itself, zeros keeping their IEEE signs (-0 - +0
    // is -0); the error terms below would turn that into +0.
    if (p == 0 && e == 0) return f32(double(a) - p);
    double dErr;
    const double d = twoSum(double(a), -p, dErr);
    double rErr;
    const double r = twoSum(dErr, -e, rErr);
    double wErr;
    double w = twoSum(d, r, wErr);
    const double rest = wErr + rErr;
    if (rest != 0 && std::isfinite(w) && (bitCast<std::uint64_t>(w) & 1) == 0)
        w = std::nextafter(w, rest > 0 ? INFINITY : -INFINITY);
    return f32(w);
}

}  // namespace pintaluz
